// A restore from arbitrary bytes as the archive, into a fresh data folder
// each time. Besides not crashing, nothing may appear beside the data folder:
// whatever the entry names say, files land inside it or nowhere.
#include "settings/BackupRestore.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// One private folder for the whole run: the archive, the store and the data
// folder below it. Never destroyed: the exit handler that removes it runs
// after the static objects are gone.
const QString &WorkFolder() {
    static const QString *folder = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/orvi-fuzz-backup-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        std::atexit([] { QDir(WorkFolder()).removeRecursively(); });
        return new QString(QString::fromLocal8Bit(pattern));
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString work = WorkFolder();
    const QString dataFolder = work + QStringLiteral("/data/");
    QDir(dataFolder).removeRecursively();
    Check(QDir().mkpath(dataFolder + QStringLiteral("Phonebooks")));

    const QString archive = work + QStringLiteral("/input.zip");
    QFile file(archive);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) ==
          static_cast<qint64>(size));
    file.close();

    QSettings store(work + QStringLiteral("/store.ini"), QSettings::IniFormat);
    store.setValue(QStringLiteral("Options/RTPPort"), 5004);
    BackupRestore restore(QStringLiteral("*.ini;*.csv;"));
    restore.datapath = dataFolder;
    restore.inisettings = &store;
    const bool restored = restore.restoreFrom(archive);
    Check(restored == restore.errorText.isEmpty());

    const QStringList beside =
        QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : beside) {
        Check(name == QLatin1String("data") || name == QLatin1String("input.zip") ||
              name == QLatin1String("store.ini"));
    }
    return 0;
}
