// The controller hands the station chooser the engine's presence records on
// every tick of its connection timer while states are known: 200 watched
// parties against five books of 1000 SIP stations each, the list built.
// Taking them in should cost at most three times the anchor, measured in
// the same run: one pass over the same 5000 entries whose addresses are
// ready-made, each looked up among the records' addresses. What the chooser
// adds (making each entry's address, the rows' icons and the live view's
// state) must stay small beside that pass.
#include "bench/ChooserBenchFolder.h"
#include "engine/sip/Presence.h"
#include "stations/choosestation.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBooks = 5;
constexpr int kStationsPerBook = 1000;
constexpr int kRecords = 200;
const char kSipServer[] = "sip.example.org:5060";

// Every other station a bare number called through our server, the others
// "user@host:port".
QByteArray Server(int book, int entry) {
    const QByteArray id = QByteArray::number(book * kStationsPerBook + entry);
    return entry % 2 == 0 ? "30" + id
                          : "desk" + id + "@pbx" + QByteArray::number(book) + ".example.org:5060";
}

QByteArray Address(int book, int entry) {
    const QByteArray server = Server(book, entry);
    const int colon = server.indexOf(':');
    const QByteArray withoutPort = colon > 0 ? server.left(colon) : server;
    return withoutPort.contains('@') ? withoutPort : withoutPort + "@sip.example.org";
}

struct Fixture {
    ChooserBenchFolder folder;
    std::unique_ptr<choosestation> chooser;
    std::vector<std::string> addresses; // the records' texts
    std::vector<presence> records;

    Fixture() {
        for (int b = 0; b < kBooks; ++b) {
            QByteArray csv = "profile,Server,Protocol,Encoder,\n\r";
            for (int e = 0; e < kStationsPerBook; ++e) {
                csv += "\"Studio " + QByteArray::number(b) + " " + QByteArray::number(e) + "\"," +
                       Server(b, e) + ",nacip,G722,\n\r";
            }
            folder.AddBook(b, csv);
        }
        chooser = std::make_unique<choosestation>();
        chooser->setSipServer(QString::fromLatin1(kSipServer), QStringLiteral("reporter"));
        chooser->setPresence(true, 0);
        chooser->InitStationList(true);
        // Watched stations spread over all books; every record matches one.
        for (int i = 0; i < kRecords; ++i) {
            addresses.push_back(Address(i % kBooks, (i * 37) % kStationsPerBook).toStdString());
        }
        for (int i = 0; i < kRecords; ++i) {
            presence record{};
            record.address = addresses[static_cast<size_t>(i)].c_str();
            record.status = 1 + i % 5;
            records.push_back(record);
        }
    }
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_DisplayPresence(benchmark::State &state) {
    Fixture &f = TheFixture();
    for (auto _ : state) {
        f.chooser->displayPresence(f.records.data(), kRecords);
    }
    int stored = 0;
    for (int b = 0; b < f.chooser->phoneBookCount; ++b) {
        for (const PhoneBookEntry &e : f.chooser->phoneBooks[b]->entries()) {
            stored += e.presenceState > 0 ? 1 : 0;
        }
    }
    state.counters["states"] = stored;
}
BENCHMARK(BM_DisplayPresence)->Unit(benchmark::kMicrosecond);

// The anchor: one pass over the same entries, whose addresses were made
// beforehand, each looked up once among the records' and its state stored.
void BM_ReadyAddressesPass(benchmark::State &state) {
    Fixture &f = TheFixture();
    choosestation &chooser = *f.chooser;
    std::vector<std::vector<QString>> ready(static_cast<size_t>(chooser.phoneBookCount));
    const QString sipServer = QStringLiteral("sip.example.org");
    for (int b = 0; b < chooser.phoneBookCount; ++b) {
        for (const PhoneBookEntry &e : chooser.phoneBooks[b]->entries()) {
            QString address;
            PhoneBook::WatchedAddress(e.station, sipServer, &address);
            ready[static_cast<size_t>(b)].push_back(address);
        }
    }
    for (auto _ : state) {
        QHash<QString, int> recordOf;
        recordOf.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            recordOf.insert(QString::fromUtf8(f.records[static_cast<size_t>(i)].address), i);
        }
        for (int b = 0; b < chooser.phoneBookCount; ++b) {
            PhoneBook &book = *chooser.phoneBooks[b];
            const std::vector<QString> &addresses = ready[static_cast<size_t>(b)];
            for (int e = 0; e < book.entryCount(); ++e) {
                PhoneBookEntry &entry = *book.entry(e);
                if (!PhoneBook::IsSip(entry.station)) {
                    continue;
                }
                const auto found = recordOf.constFind(addresses[static_cast<size_t>(e)]);
                if (found != recordOf.constEnd()) {
                    entry.presenceState = f.records[static_cast<size_t>(found.value())].status;
                }
            }
        }
    }
}
BENCHMARK(BM_ReadyAddressesPass)->Unit(benchmark::kMicrosecond);

} // namespace
