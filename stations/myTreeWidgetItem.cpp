#include "stations/myTreeWidgetItem.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>

QDateTime LastUsedTime(const QString &text) {
    return QLocale::system().toDateTime(text, QLocale::ShortFormat);
}

bool myTreeWidgetItem::operator<(const QTreeWidgetItem &other) const {
    const QTreeWidget *list = treeWidget();
    const int column = list != nullptr ? list->sortColumn() : 0;
    const QString a = text(column);
    const QString b = other.text(column);
    if (column == 0) {
        return a < b;
    }
    // Qt places b before a in descending order when a < b holds, so an
    // undated row counts as the larger one ascending and the smaller one
    // descending: it comes last either way.
    const bool ascending =
        list == nullptr || list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    if (a.isEmpty() || b.isEmpty()) {
        if (a.isEmpty() == b.isEmpty()) {
            return false;
        }
        return ascending ? b.isEmpty() : a.isEmpty();
    }
    return LastUsedTime(a) < LastUsedTime(b);
}
