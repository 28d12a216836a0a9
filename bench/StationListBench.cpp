// Typing into the station chooser's filter rebuilds its list on every key:
// five books of 1000 stations each, filtered by a city that a tenth of them
// name. Rebuilding should cost at most twice filling a bare QTreeWidget with
// the same rows (the anchor, measured in the same run): the chooser's own
// work (the filter over every name, icons, row data, the current station)
// must stay small beside making the rows that any list has to make.
#include "bench/ChooserBenchFolder.h"
#include "stations/choosestation.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBooks = 5;
constexpr int kStationsPerBook = 1000;
const char *const kCities[] = {"Aachen", "Bremen", "Celle",  "Dresden", "Erfurt",
                               "Fulda",  "Gera",   "Hameln", "Essen",   "Jena"};
const char kFilter[] = "bremen";

QString StationName(int book, int entry) {
    return QStringLiteral("Radio %1 %2 desk %3")
        .arg(QLatin1String(kCities[(book + entry) % 10]))
        .arg(book)
        .arg(entry);
}

// The chooser over five registered books, in a folder of its own.
struct Chooser {
    ChooserBenchFolder folder;
    std::unique_ptr<choosestation> chooser;

    Chooser() {
        for (int b = 0; b < kBooks; ++b) {
            QByteArray csv = "profile,Server,Protocol,Encoder,\n\r";
            for (int e = 0; e < kStationsPerBook; ++e) {
                csv += '"' + StationName(b, e).toUtf8() + "\",studio" + QByteArray::number(e) +
                       ".example.org:5004,rtp,MP2,\n\r";
            }
            folder.AddBook(b, csv);
        }
        chooser = std::make_unique<choosestation>();
        chooser->findChild<QLineEdit *>(QStringLiteral("editFilter"))
            ->setText(QLatin1String(kFilter));
    }
};

Chooser &TheChooser() {
    static Chooser chooser;
    return chooser;
}

void BM_ChooserFilteredList(benchmark::State &state) {
    choosestation &chooser = *TheChooser().chooser;
    for (auto _ : state) {
        chooser.InitStationList(false);
    }
    const QTreeWidget *list = chooser.findChild<QTreeWidget *>(QStringLiteral("StationList"));
    int rows = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows += list->topLevelItem(i)->childCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ChooserFilteredList)->Unit(benchmark::kMicrosecond);

// The anchor: the same book and station rows, texts only, each book made
// with its rows and then added to the list.
void BM_BareTreeFill(benchmark::State &state) {
    TheChooser();
    QTreeWidget list;
    list.setColumnCount(2);
    std::vector<std::vector<QString>> shown(kBooks);
    for (int b = 0; b < kBooks; ++b) {
        for (int e = 0; e < kStationsPerBook; ++e) {
            const QString name = StationName(b, e);
            if (name.contains(QLatin1String(kFilter), Qt::CaseInsensitive)) {
                shown[static_cast<size_t>(b)].push_back(name);
            }
        }
    }
    for (auto _ : state) {
        list.clear();
        for (int b = 0; b < kBooks; ++b) {
            auto *book = new QTreeWidgetItem(QStringList(QStringLiteral("book%1").arg(b)));
            QList<QTreeWidgetItem *> rows;
            for (const QString &name : shown[static_cast<size_t>(b)]) {
                rows.append(new QTreeWidgetItem(QStringList{name, QString()}));
            }
            book->addChildren(rows);
            list.addTopLevelItem(book);
            book->setExpanded(true);
        }
    }
}
BENCHMARK(BM_BareTreeFill)->Unit(benchmark::kMicrosecond);

} // namespace
