// A playlist file (".opl"): an ordered list of audio files, each with the
// parts of it to play, kept as an INI file through QSettings, so Qt's own
// escaping applies and files written by any Qt 5 INI writer load unchanged.
//
//   [size]   size=<items>
//   [item_i] name=<path relative to the .opl's folder>, friendly-name, total,
//            part_k\start, part_k\end  (frames, unsigned 32-bit)
//
// Items are FileToPublish entries; the playlist owns them with their parts
// (and levels, when a user attached some) and frees them. Only part 0 of an
// item is read back, although every part is saved.
//
// Threads: the GUI thread only.
#pragma once

#include "editor/files/EditList.h"

#include <QString>

#include <memory>
#include <vector>

class QSettings;

class playlist {
  public:
    playlist();
    // Writes pending changes to the file and frees the items.
    ~playlist();
    playlist(const playlist &) = delete;
    playlist &operator=(const playlist &) = delete;

    // Loads the .opl file at `path`, which becomes the current file. An item
    // whose file is missing fails the whole list unless acceptMissing is
    // set; so does a list with fewer items than its "size/size". Returns the
    // item count, 0 on failure (the list is then empty).
    int LoadFile(const QString &path, bool acceptMissing);

    // Writes every item to the current file, replacing what it held.
    void SaveFile();

    // Makes `path` the current file and saves copies of the entries to it.
    void NewFile(const QString &path, int count, const FileToPublish *entries);

    // Replaces the items with copies of the entries (path, friendly name,
    // total and parts), then saves.
    void WriteNewParts(const FileToPublish *entries, int count);

    // Whether an item's path (read as UTF-8) equals `path`, case-sensitively.
    bool Contains(const QString &path) const;

    // Gives every item whose path equals oldPath the path newPath (empty when
    // it does not fit). Does not save. Returns whether any item changed.
    bool Rename(const QString &oldPath, const QString &newPath);

    int Count() const { return static_cast<int>(items_.size()); }
    FileToPublish *Items() { return items_.empty() ? nullptr : items_.data(); }
    const FileToPublish *Items() const { return items_.empty() ? nullptr : items_.data(); }

  private:
    void FreeItems();
    QString Folder() const;

    std::unique_ptr<QSettings> settings_;
    std::vector<FileToPublish> items_;
};
