/*
 * Saves, restores and duplicates the data folder together with the settings. A backup walks the
 * folder through the name filters into a zip archive and adds a copy of the settings last; a
 * restore checks the entry names, unpacks below the data folder and then refills the live settings
 * from the copy it brought. InstanceTo copies the same kinds of files straight to another folder.
 * The caller sets inisettings first, and since success is read from errorText being empty, that
 * must be empty when a run starts.
 */
#include "settings/BackupRestore.h"

#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

const char kSettingsEntry[] = "settings.ini.bak";
const char kBackupMark[] = "Phonebooks";

// Phone books and the settings copy hold credentials: every restored file is
// for the owner only, as the program keeps its phone books.
constexpr mode_t kRestoredFileMode = 0600;

// The zip layer and rename take plain bytes, so paths are handed over in the encoding Qt uses for
// file names.
QByteArray LocalPath(const QString &path) {
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

// Gives an empty string for a path that does not exist, which Walkable and InsideDataFolder both
// turn down.
QString Resolved(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// A hidden name beside the target, so a walk of the data folder skips it.
QString TemporaryNameIn(const QString &folder) {
    // Sixteen hex digits padded with zeros: the value 255 gives ".restore-00000000000000ff".
    // Should the name exist already, extraction fails instead of overwriting it.
    return folder + QStringLiteral("/.restore-%1")
                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace

BackupRestore::BackupRestore(const QString &filterText)
    : filters(filterText.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
    // This filter also matches the name of the settings copy, hence the check for it in
    // addFilesFromDir.
    filters.append(QStringLiteral("*.bak"));
}

bool BackupRestore::backupTo(QString file) {
    if (inisettings == nullptr) {
        errorText = QObject::tr("SET inisettings FIRST");
        return false;
    }
    QFile::remove(file);
    QDir().mkpath(QFileInfo(file).absolutePath());
    orvizip::ZipWriter zip;
    if (zip.Create(LocalPath(file).toStdString()) != 0) {
        errorText = QObject::tr("Cannot create archive %1").arg(file);
        return false;
    }
    rootDir = QDir(datapath);
    walk_.clear();
    // A failed walk is noted, but the settings are still added and the archive is still closed;
    // the result is false all the same.
    if (!addFilesFromDir(datapath, &zip)) {
        errorText += QObject::tr("Cannot backup settings to %1").arg(file);
    }

    // The settings copy lives in a folder of our own (0700) until the archive
    // is closed, when the zip layer reads it.
    QTemporaryDir privateFolder;
    const QString copyPath =
        privateFolder.path() + QLatin1Char('/') + QLatin1String(kSettingsEntry);
    {
        // The inner block ends this object before the file is packed, so it cannot write to the
        // file afterwards.
        QSettings copy(copyPath, QSettings::IniFormat);
        if (!privateFolder.isValid() || !copySettings(inisettings, &copy)) {
            errorText = QObject::tr("Cannot create settings %1").arg(copyPath);
        }
    }
    QFile::setPermissions(copyPath, QFile::ReadOwner | QFile::WriteOwner);
    if (!addFile(copyPath, QLatin1String(kSettingsEntry), &zip)) {
        errorText += QObject::tr("Cannot backup %1").arg(copyPath);
    }
    // The files are read only now, so one that vanished after it was added shows up as this error.
    if (zip.Close() != 0) {
        errorText += QObject::tr("Cannot close the archive");
    }
    return errorText.isEmpty();
}

// walk_ holds the resolved folders from the start of the walk down to the current one. Only these
// are barred, so a link to a sibling folder is followed and its files are taken again under the
// link's name. During a backup copyTargetResolved_ is empty and bars nothing.
bool BackupRestore::Walkable(const QString &folder) const {
    const QString resolved = Resolved(folder);
    return !resolved.isEmpty() && !walk_.contains(resolved) && resolved != copyTargetResolved_;
}

// Goes depth first, subfolders before the folder's own files. Names are appended directly, so
// folder must end in a slash. A folder that does not exist counts as done, and the first failure
// ends the whole walk.
bool BackupRestore::addFilesFromDir(const QString &folder, orvizip::ZipWriter *zip) {
    QDir dir(folder);
    if (!dir.exists()) {
        return true;
    }
    walk_.append(Resolved(folder));
    bool ok = true;
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : subfolders) {
        const QString subfolder = folder + name + QLatin1Char('/');
        // A linked folder that leads back up the walk is not entered again.
        if (Walkable(subfolder) && !addFilesFromDir(subfolder, zip)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // Set only after the subfolders are listed: QDir would apply the filters to folder names
        // too and drop those that do not match.
        dir.setNameFilters(filters);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
            const QString path = folder + name;
            const QString entryName = rootDir.relativeFilePath(path);
            // The settings copy goes last under this name; a stray file of the
            // same name at the top would take its place.
            if (entryName == QLatin1String(kSettingsEntry)) {
                continue;
            }
            if (!addFile(path, entryName, zip)) {
                ok = false;
                break;
            }
        }
    }
    // Runs after a failure as well; a folder left in walk_ would be taken for a parent in the next
    // walk.
    walk_.removeLast();
    return ok;
}

bool BackupRestore::addFile(const QString &file, const QString &entryName,
                            orvizip::ZipWriter *zip) {
    const int result = zip->Add(LocalPath(file).toStdString(),
                                QDir::fromNativeSeparators(entryName).toUtf8().toStdString());
    if (result != 0) {
        // Ends in a comma because backupTo appends what it was doing when the error came.
        errorText = QObject::tr("Archive error %1, ").arg(result);
        return false;
    }
    return true;
}

// Adds to the target without clearing it: keys that only the target has stay. A source without
// keys counts as a failure.
bool BackupRestore::copySettings(QSettings *from, QSettings *to) {
    const QStringList keys = from->allKeys();
    if (keys.isEmpty()) {
        return false;
    }
    for (const QString &key : keys) {
        to->setValue(key, from->value(key));
    }
    // Forces the write, so that the status below also covers the file and not just the values in
    // memory.
    to->sync();
    return to->status() == QSettings::NoError;
}

bool BackupRestore::restoreFrom(QString file) {
    if (inisettings == nullptr) {
        errorText = QObject::tr("SET inisettings FIRST");
        return false;
    }
    rootDir = QDir(datapath);
    orvizip::ZipReader zip;
    zip.Open(LocalPath(file).toStdString()); // an archive that cannot be opened fails below
    std::int64_t count = 0;
    // A reader that failed to open holds no archive and answers ZIP_ER_INVAL here.
    if (zip.EntryCount(&count) != 0) {
        errorText = QObject::tr("No Files in the archive !?");
        return false;
    }
    QStringList names;
    bool ours = false;
    // All names are read before anything is written, so an archive that is turned down leaves the
    // data folder as it was. One unreadable name is enough for that, even after the mark was
    // found.
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name;
        if (zip.EntryName(i, &name) != 0) {
            ours = false;
            break;
        }
        names.append(QString::fromStdString(name));
        ours = ours || names.last().contains(QLatin1String(kBackupMark));
    }
    if (!ours) {
        errorText = QObject::tr("Not a orvi backup archive !");
        return false;
    }

    // The clean form has no trailing slash, so the prefix tests in ExtractEntry can add exactly
    // one.
    dataFolderClean_ = QDir::cleanPath(QDir(datapath).absolutePath());
    QDir().mkpath(dataFolderClean_);
    // Resolved only after mkpath, since a folder that does not exist yet would give an empty path
    // and every entry would be refused.
    dataFolderResolved_ = Resolved(dataFolderClean_);
    bool settingsExtracted = false;
    for (std::int64_t i = 0; i < count; ++i) {
        bool settingsCopy = false;
        // A bad entry does not stop the loop: the others are still restored, and the error text
        // makes the result false.
        if (!ExtractEntry(zip, i, names.at(static_cast<int>(i)), &settingsCopy)) {
            errorText = QObject::tr("Corrupt zip archive");
        }
        settingsExtracted = settingsExtracted || settingsCopy;
    }
    zip.Close();

    // Only the copy this archive brought counts, not one left from before.
    const QString copyPath = dataFolderClean_ + QLatin1Char('/') + QLatin1String(kSettingsEntry);
    {
        QSettings copy(copyPath, QSettings::IniFormat);
        if (settingsExtracted && !copy.allKeys().isEmpty()) {
            // The live settings are emptied only once a copy with keys is at hand; without this
            // step the restored keys would merely be merged into them.
            inisettings->clear();
            inisettings->sync();
            if (!copySettings(&copy, inisettings)) {
                errorText = QObject::tr("Cannot restore settings from %1").arg(datapath);
            }
        } else {
            errorText = QObject::tr("Cannot restore settings from %1").arg(datapath);
        }
    }
    QFile::remove(copyPath);
    return errorText.isEmpty();
}

bool BackupRestore::InsideDataFolder(const QString &resolvedPath) const {
    // The added slash keeps neighbours out: for the folder /d/data, /d/data/x passes and /d/data2
    // does not.
    return !resolvedPath.isEmpty() && !dataFolderResolved_.isEmpty() &&
           (resolvedPath == dataFolderResolved_ ||
            resolvedPath.startsWith(dataFolderResolved_ + QLatin1Char('/')));
}

// The nearest existing folder on the way must lie in the data folder with
// every link resolved; what mkpath makes below it is new. Checked again once
// made.
bool BackupRestore::MakeFolderInside(const QString &folder) const {
    QString existing = folder;
    // Climbs to the nearest folder that exists: for /d/data/a/b with only /d/data/a there, it
    // stops at /d/data/a. A link to a folder counts as a folder here and is judged by where it
    // leads below.
    while (!QFileInfo(existing).isDir()) {
        if (QFileInfo(existing).isSymLink() || existing.length() <= dataFolderClean_.length()) {
            return false; // a dangling link, or a file, on the way
        }
        existing = QFileInfo(existing).path();
    }
    if (!InsideDataFolder(Resolved(existing)) || !QDir().mkpath(folder)) {
        return false;
    }
    return InsideDataFolder(Resolved(folder));
}

bool BackupRestore::ExtractEntry(const orvizip::ZipReader &zip, qint64 index, const QString &name,
                                 bool *settingsCopy) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) {
        return false;
    }
    // Folds ".." away before the test: in /d/data the name "a/../b" becomes /d/data/b and passes,
    // while "../x" becomes /d/x and is refused.
    const QString target = QDir::cleanPath(dataFolderClean_ + QLatin1Char('/') + name);
    if (!target.startsWith(dataFolderClean_ + QLatin1Char('/'))) {
        return false;
    }
    // Other zip tools store folders as entries of their own.
    if (name.endsWith(QLatin1Char('/'))) {
        return MakeFolderInside(target);
    }
    const QString folder = QFileInfo(target).path();
    if (!MakeFolderInside(folder)) {
        return false;
    }
    // Compared after cleaning, so "./settings.ini.bak" is recognised as the settings copy too.
    const bool isSettingsCopy = target == dataFolderClean_ + QLatin1Char('/') + kSettingsEntry;
    // Written beside the target and renamed over it: a link in its place is
    // replaced, never followed.
    const QString temporary = TemporaryNameIn(folder);
    if (zip.ExtractToNewFile(index, LocalPath(temporary).toStdString(), kRestoredFileMode) != 0) {
        return false;
    }
    // Both names are in one folder, so the rename replaces the target in a single step; until then
    // an older file there stays whole.
    if (std::rename(LocalPath(temporary).constData(), LocalPath(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    *settingsCopy = isSettingsCopy;
    return true;
}

// Both paths must end in a slash, as names are appended directly. Works like addFilesFromDir and
// shares walk_ with it, here also to tell the outermost call from the nested ones.
bool BackupRestore::CopyDirContents(const QString &source, const QString &target) {
    if (source == target) {
        return true;
    }
    if (!QDir().mkpath(target)) {
        return false;
    }
    QDir dir(source);
    if (!dir.exists()) {
        return true;
    }
    // A target inside the source is not copied into itself.
    const bool outermost = walk_.isEmpty();
    if (outermost) {
        // Taken after mkpath, because only an existing folder resolves, and only in the outermost
        // call: nested targets lie deeper and must not replace it.
        copyTargetResolved_ = Resolved(target);
    }
    walk_.append(Resolved(source));
    bool ok = true;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString subfolder = source + name + QLatin1Char('/');
        if (Walkable(subfolder) && !CopyDirContents(subfolder, target + name + QLatin1Char('/'))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        dir.setNameFilters(filters);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
            if (!copyFile(source + name, target + name)) {
                ok = false;
                break;
            }
        }
    }
    walk_.removeLast();
    if (outermost) {
        copyTargetResolved_.clear();
    }
    return ok;
}

bool BackupRestore::InstanceTo(QString settingsFile) {
    if (inisettings == nullptr) {
        errorText = QObject::tr("SET inisettings FIRST");
        return false;
    }
    const QString targetFolder = QFileInfo(settingsFile).absolutePath();
    if (!CopyDirContents(datapath, targetFolder + QLatin1Char('/'))) {
        errorText += QObject::tr("Cannot copy files to %1").arg(targetFolder);
    }
    // The file is copied, not the settings object, so pending changes have to reach the disk
    // first.
    inisettings->sync();
    if (!copyFile(inisettings->fileName(), settingsFile)) {
        errorText += QObject::tr("Cannot copy settings to %1").arg(settingsFile);
    }
    return errorText.isEmpty();
}

bool BackupRestore::copyFile(const QString &source, const QString &target) {
    // Without this test the remove below would delete the source itself.
    if (source == target) {
        return true;
    }
    // QFile::copy refuses to overwrite, so an older target has to go first.
    QFile::remove(target);
    return QFile::copy(source, target);
}
