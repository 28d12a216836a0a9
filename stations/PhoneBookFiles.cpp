/*
 * Creates the phone-book folder, writes whole files and adds single station rows, with access
 * limited to the owner. Adding a row reads the entire file first, because its content decides what
 * is appended: a header with the row, the row alone, or a line end before the row. The CSV
 * functions build that text in memory and one write puts it at the end, so existing content is
 * never rewritten. Nothing is shared between calls.
 */
#include "stations/PhoneBookFiles.h"

#include "stations/PhoneBookCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

const char kLineEnd[] = "\n\r"; // LF CR, as every row of a phone book ends

// Either byte will do, so books ending in LF alone count as well.
bool EndsInLineEnd(const QByteArray &data) { return data.endsWith('\n') || data.endsWith('\r'); }

} // namespace

bool MakePrivateFolder(const QString &path) {
    // An existing folder is accepted as it is; its permissions are not changed.
    if (QFileInfo(path).isDir()) {
        return true;
    }
    if (!QDir().mkpath(path)) {
        return false;
    }
    QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

bool WritePrivateFile(const QString &path, const QByteArray &data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Before anything is in it.
    file.setPermissions(kOwnerOnlyFile);
    // A partial write counts as failure.
    return file.write(data) == data.size();
}

bool AppendStationRow(const QString &path, const StationProfile &station) {
    QFile file(path);
    // Creates a missing file and, unlike WriteOnly with Truncate, keeps what is there.
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    file.setPermissions(kOwnerOnlyFile);
    const QByteArray content = file.readAll();
    std::string row;
    if (content.isEmpty()) {
        // Without its header line the file would read as holding nothing.
        GetStationCSVHeader(&row);
        // Without a header the call appends, so the header line already in `row` stays.
        WriteStationsToCSV(nullptr, 0, station, &row);
    } else {
        if (!WriteStationsToCSV(content.constData(), static_cast<size_t>(content.size()), station,
                                &row)) {
            return false;
        }
        if (!EndsInLineEnd(content)) {
            // Only now, because the call above empties `row` before it writes.
            row.insert(0, kLineEnd);
        }
    }
    file.seek(file.size());
    return file.write(row.data(), static_cast<qint64>(row.size())) ==
           static_cast<qint64>(row.size());
}

QString FreeCopyName(const QString &folder, const QString &path) {
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QString name = base + QLatin1Char('.') + suffix;
    // For "book.old.csv" the tries are "book.old.csv", "book.old_0.csv", "book.old_1.csv".
    for (int n = 0; QFileInfo::exists(folder + name); ++n) {
        name = base + QLatin1Char('_') + QString::number(n) + QLatin1Char('.') + suffix;
    }
    return name;
}
