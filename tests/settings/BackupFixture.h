// What the backup tests share: a data folder with every kind of entry the
// walk meets, archives made to order, and the settings store as a map.
#pragma once

#include "tests/settings/SettingsStoreFixture.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

namespace settingstest {

// Name and content of one archive entry or data file.
using NamedContent = std::pair<std::string, std::string>;

// The files of the data folder a backup must save, with their content.
std::vector<NamedContent> SavedDataFiles();

class BackupTest : public SettingsStoreTest {
  protected:
    void SetUp() override;

    // The data folder as the program names it (ending in "/").
    QString dataFolder() const { return QString::fromStdString(sandbox_->dataFolder()); }
    std::string dataPath(const std::string &name) const { return sandbox_->dataFolder() + name; }

    // Fills the data folder: the saved files, and what the walk must skip:
    // a .wav, a hidden file and folder, a link back up the tree, a text file
    // and a stray "settings.ini.bak" at the top.
    void MakeDataFolder();

    // Seeds the store with keys of every kind the program keeps.
    void SeedStore();
    QMap<QString, QVariant> StoreContent() const;

    // A zip archive of these entries, made with our zip layer.
    std::string MakeArchive(const std::string &name, const std::vector<NamedContent> &entries);

    // A scratch folder beside the data folder.
    std::string scratch(const std::string &name) const;
};

} // namespace settingstest
