// A station row of the station list. Its ordering is the one the user sees
// when sorting: names case-sensitively, "Last used" texts as dates in the
// system locale's short form, with rows never used after the dated ones in
// either direction.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTreeWidgetItem>

// A "Last used" text read back as a date and time; invalid when unreadable.
QDateTime LastUsedTime(const QString &text);

class myTreeWidgetItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override;
};
