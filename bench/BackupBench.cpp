// A backup of a data folder of 200 phone books (about 20 MB of CSV) blocks the
// GUI thread while it runs. It should take at most 1.3 times as long as
// `zip -r -q` of the same folder (the anchor, measured in the same run): our
// layer compresses with the same deflate level and should add little beside
// it (see the deflate level in platform/zip/ZipWriter.cpp).
#include "settings/BackupRestore.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kBooks = 200;
constexpr int kBookBytes = 100 * 1000;
constexpr int kFolders = 4;

// Rows as a phone book holds them, with numbers that vary like real ones.
QByteArray Book(int index) {
    QByteArray book = "Name,Server,User,Password,Protocol,Codec,Bitrate\n";
    std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(index);
    for (int row = 0; book.size() < kBookBytes; ++row) {
        state = state * 1664525u + 1013904223u;
        book += "Studio " + QByteArray::number(row) + " Desk " + QByteArray::number(state % 977) +
                ",sip" + QByteArray::number(state >> 20) + ".example.org:5060,reporter" +
                QByteArray::number(state % 313) + ",secret,34," + QByteArray::number(state % 27) +
                "," + QByteArray::number(64000 + state % 64 * 1000) + "\n";
    }
    return book;
}

struct Folder {
    QString root; // holds data/, the store and the archives
    QString data;
};

// Made once and never destroyed: the exit handler that removes it runs after
// the static objects are gone.
const Folder &DataFolder() {
    static const Folder *folder = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/orvi-bench-backup-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        auto *made =
            new Folder{QString::fromLocal8Bit(pattern), QString::fromLocal8Bit(pattern) + "/data/"};
        for (int i = 0; i < kBooks; ++i) {
            const QString sub = made->data + QStringLiteral("Phonebooks/set%1/").arg(i % kFolders);
            QDir().mkpath(sub);
            QFile file(sub + QStringLiteral("book%1.csv").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(Book(i)) != Book(i).size()) {
                std::abort();
            }
        }
        std::atexit([] { QDir(DataFolder().root).removeRecursively(); });
        return made;
    }();
    return *folder;
}

void BM_BackupTo(benchmark::State &state) {
    const Folder &folder = DataFolder();
    QSettings store(folder.root + "/store.ini", QSettings::IniFormat);
    store.setValue("Options/RTPPort", 5004);
    const QString archive = folder.root + "/backup.zip";
    for (auto _ : state) {
        BackupRestore backup(QStringLiteral("*.ini;*.csv;"));
        backup.datapath = folder.data;
        backup.inisettings = &store;
        if (!backup.backupTo(archive)) {
            state.SkipWithError(backup.errorText.toLocal8Bit().constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * kBooks * kBookBytes);
}
BENCHMARK(BM_BackupTo)->Unit(benchmark::kMillisecond);

void BM_ZipCommandAnchor(benchmark::State &state) {
    const Folder &folder = DataFolder();
    const std::string archive = folder.root.toStdString() + "/by-zip.zip";
    const std::string command =
        "cd '" + folder.data.toStdString() + "' && zip -r -q '" + archive + "' .";
    for (auto _ : state) {
        QFile::remove(QString::fromStdString(archive)); // zip -r would update it
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zip failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * kBooks * kBookBytes);
}
BENCHMARK(BM_ZipCommandAnchor)->Unit(benchmark::kMillisecond);

} // namespace
