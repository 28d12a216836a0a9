/*
 * Reads and writes an ordered list of audio files as an INI file, holding the entries in memory
 * between the two. LoadFile and NewFile choose the current file by replacing settings_, and
 * SaveFile writes items_ to it, so one of them has to come first for a save to have any effect.
 * Entries are plain records that own raw arrays, so replacing or dropping the list goes through
 * FreeItems. Paths are stored relative to the list's folder and made absolute again on loading.
 */
#include "editor/files/playlist.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

const QString kSizeKey = QStringLiteral("size/size");

QString ItemKey(int item, const char *key) {
    return QStringLiteral("item_%1/%2").arg(item).arg(QLatin1String(key));
}

// QSettings takes the text before the first slash as the section and writes later slashes as
// backslashes: item 0, part 0 gives part_0\start under [item_0].
QString PartKey(int item, int part, const char *key) {
    return QStringLiteral("item_%1/part_%2/%3").arg(item).arg(part).arg(QLatin1String(key));
}

// Counts code points, not UTF-16 units, so a character outside the basic plane takes one place. A
// name that fills the array gets no terminator, which is why FriendlyName also stops at the
// array's length.
void SetFriendlyName(FileToPublish *item, const QString &name) {
    const QVector<uint> characters = name.toUcs4();
    const int count = std::min(characters.size(), static_cast<int>(kFriendlyNameChars));
    for (int i = 0; i < count; ++i) {
        item->friendlyName[i] = characters[i];
    }
    if (count < static_cast<int>(kFriendlyNameChars)) {
        item->friendlyName[count] = 0;
    }
}

QString FriendlyName(const FileToPublish &item) {
    int length = 0;
    while (length < static_cast<int>(kFriendlyNameChars) && item.friendlyName[length] != 0) {
        ++length;
    }
    return QString::fromUcs4(item.friendlyName, length);
}

} // namespace

playlist::playlist() = default;

playlist::~playlist() {
    settings_.reset();
    FreeItems();
}

void playlist::FreeItems() {
    FreeEntryBlocks(items_.data(), Count());
    items_.clear();
}

QString playlist::Folder() const { return QFileInfo(settings_->fileName()).absolutePath(); }

int playlist::LoadFile(const QString &path, bool acceptMissing) {
    FreeItems();
    // The path stays the current file even when the load fails below, so a later SaveFile writes
    // an empty list there.
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Not trusted for an allocation: items are added as they are read.
    const qint64 expected = settings_->value(kSizeKey, 0).toLongLong();
    const QDir folder(Folder());
    for (int i = 0; i < expected; ++i) {
        const QString name = settings_->value(ItemKey(i, "name")).toString();
        // Stopping short leaves fewer items than expected, which the check after the loop turns
        // into a failed load.
        if (name.isEmpty()) {
            break;
        }
        const QString resolved = QDir::cleanPath(folder.absoluteFilePath(name));
        if (!acceptMissing && !QFileInfo::exists(resolved)) {
            break; // a missing item fails the whole list
        }
        FileToPublish item{};
        SetEntryPath(&item, resolved.toLocal8Bit().constData());
        SetFriendlyName(&item, settings_->value(ItemKey(i, "friendly-name")).toString());
        item.total = settings_->value(ItemKey(i, "total"), 0).toUInt();
        // A missing start becomes 0 and a missing or zero end becomes the stored total: with total
        // 48000 and neither key, the part runs from 0 to 48000.
        const qint64 start = settings_->value(PartKey(i, 0, "start"), -1).toLongLong();
        const qint64 end = settings_->value(PartKey(i, 0, "end"), 0).toLongLong();
        item.partCount = 1;
        item.parts = new PublishPart[1];
        item.parts[0] = MakePublishPart(std::max<qint64>(start, 0), end == 0 ? item.total : end);
        items_.push_back(item);
    }
    if (expected <= 0 || Count() != expected) {
        FreeItems();
        return 0;
    }
    return Count();
}

void playlist::SaveFile() {
    if (!settings_) {
        return;
    }
    settings_->clear(); // items and parts of an earlier, longer list go too
    settings_->setValue(kSizeKey, Count());
    const QDir folder(Folder());
    for (int i = 0; i < Count(); ++i) {
        const FileToPublish &item = items_[static_cast<std::size_t>(i)];
        settings_->setValue(ItemKey(i, "name"),
                            folder.relativeFilePath(QString::fromLocal8Bit(item.path)));
        settings_->setValue(ItemKey(i, "friendly-name"), FriendlyName(item));
        settings_->setValue(ItemKey(i, "total"), item.total);
        for (int k = 0; k < item.partCount && item.parts != nullptr; ++k) {
            // Goes through uint32_t so that a position past 2^31 is written as a positive number,
            // as the format asks.
            settings_->setValue(PartKey(i, k, "start"),
                                static_cast<uint>(static_cast<uint32_t>(item.parts[k].start)));
            settings_->setValue(PartKey(i, k, "end"),
                                static_cast<uint>(static_cast<uint32_t>(item.parts[k].end)));
        }
    }
    settings_->sync();
}

void playlist::NewFile(const QString &path, int count, const FileToPublish *entries) {
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    WriteNewParts(entries, count);
}

void playlist::WriteNewParts(const FileToPublish *entries, int count) {
    // The old items go first, so entries must not point into this playlist's own Items().
    FreeItems();
    for (int i = 0; entries != nullptr && i < count; ++i) {
        const FileToPublish &entry = entries[i];
        FileToPublish item{};
        std::memcpy(item.path, entry.path, sizeof item.path);
        item.path[kEditListPathBytes - 1] = '\0';
        std::memcpy(item.friendlyName, entry.friendlyName, sizeof item.friendlyName);
        item.total = entry.total;
        if (entry.partCount > 0 && entry.parts != nullptr) {
            item.partCount = entry.partCount;
            item.parts = new PublishPart[static_cast<std::size_t>(entry.partCount)];
            for (int k = 0; k < entry.partCount; ++k) {
                // Parts are rebuilt from start and end in arrays of this playlist; levels are not
                // taken over.
                item.parts[k] = MakePublishPart(entry.parts[k].start, entry.parts[k].end);
            }
        }
        items_.push_back(item);
    }
    SaveFile();
}

bool playlist::Contains(const QString &path) const {
    return std::any_of(items_.begin(), items_.end(), [&](const FileToPublish &item) {
        return QString::fromUtf8(item.path) == path;
    });
}

bool playlist::Rename(const QString &oldPath, const QString &newPath) {
    const QByteArray newBytes = newPath.toLocal8Bit();
    bool renamed = false;
    for (FileToPublish &item : items_) {
        if (QString::fromLocal8Bit(item.path) == oldPath) {
            SetEntryPath(&item, newBytes.constData());
            renamed = true;
        }
    }
    return renamed;
}
