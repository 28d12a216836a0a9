// Backup and restore of everything the program keeps: the data folder's
// files that match the filters, at any depth, and the whole settings store go
// into one zip archive (deflate, entry names relative to the data folder with
// "/" between folders, no folder entries, subfolders before a folder's own
// files, the settings last as "settings.ini.bak" in Qt's INI format); a
// restore puts them back. Also a recursive filtered folder copy. Name filters
// ignore case; hidden files and folders are not visited; linked folders are
// followed, but a folder already on the current walk is not entered again.
//
// Made on the stack for one operation: set the public members, call one
// operation; on false errorText says why. GUI thread only.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class QSettings;

namespace orvizip {
class ZipWriter;
class ZipReader;
} // namespace orvizip

class BackupRestore {
  public:
    // filterText: file-name patterns separated by ";" ("*.ini;*.csv;"); an
    // empty pattern matches nothing. "*.bak" is always added.
    explicit BackupRestore(const QString &filterText);

    QString errorText;                // empty: the last operation succeeded
    QString datapath;                 // the data folder, ending in "/"
    QSettings *inisettings = nullptr; // the settings store; not owned
    QStringList filters;
    QDir rootDir; // the data folder; entry names are relative to it

    // Writes the archive: the data folder's matching files and the settings.
    bool backupTo(QString file);

    // Unpacks an archive of ours (one with an entry whose name contains
    // "Phonebooks") into the data folder and replaces the settings with the
    // archive's. Nothing is written outside the data folder: an entry whose
    // name would lead there is skipped and the restore reports a corrupt
    // archive. Files the archive does not hold stay; those it holds are
    // replaced, a link in their place included (never followed).
    bool restoreFrom(QString file);

    // Adds the matching files of the folder tree (folder ends in "/").
    bool addFilesFromDir(const QString &folder, orvizip::ZipWriter *zip);
    bool addFile(const QString &file, const QString &entryName, orvizip::ZipWriter *zip);

    // Copies every key; false when from holds none (to is left untouched)
    // or to cannot be written.
    static bool copySettings(QSettings *from, QSettings *to);

    // Copies the matching files of the source tree into target, both ending
    // in "/", making folders as needed. Sets no error text.
    bool CopyDirContents(const QString &source, const QString &target);

    // Copies the data folder and the settings to another installation whose
    // settings file is settingsFile.
    bool InstanceTo(QString settingsFile);

    // Replaces target with a copy of source; the same path counts as done.
    // Sets no error text.
    bool copyFile(const QString &source, const QString &target);

  private:
    // A folder neither on the current walk nor the copy's target.
    bool Walkable(const QString &folder) const;
    bool ExtractEntry(const orvizip::ZipReader &zip, qint64 index, const QString &name,
                      bool *settingsCopy);
    bool MakeFolderInside(const QString &folder) const;
    bool InsideDataFolder(const QString &resolvedPath) const;

    QStringList walk_;           // resolved folders of the current walk
    QString copyTargetResolved_; // a copy never walks into its own target
    QString dataFolderClean_;    // the data folder without its final "/"
    QString dataFolderResolved_; // the same with every link resolved
};
