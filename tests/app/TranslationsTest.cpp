// Every text the windows show is translated: lupdate run over the sources
// into copies of the translation files finds no new or unfinished entry.
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

const char *const kLanguages[] = {"de", "fr", "es", "it", "nl", "pt"};

// The folders whose texts the program shows, where they exist.
const char *const kTranslatedFolders[] = {"app",    "stations", "settings",
                                          "editor", "uploads",  "video"};

TEST(Translations, LupdateOverTheSourcesLeavesNothingUnfinished) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    testsupport::TempDir dir;
    // Sources include each other from the root, and so must lupdate.
    std::vector<std::string> args = {"-I", root, "-locations", "none", "-silent"};
    for (const char *folder : kTranslatedFolders) {
        const std::string path = std::string(root) + "/" + folder;
        if (std::filesystem::is_directory(path)) {
            args.push_back(path);
        }
    }
    args.push_back("-ts");
    std::vector<std::string> copies;
    for (const char *language : kLanguages) {
        const std::string name = std::string("translation_") + language + ".ts";
        copies.push_back(dir.File(name));
        std::filesystem::copy_file(std::string(root) + "/resources/translations/" + name,
                                   copies.back());
        args.push_back(copies.back());
    }
    std::string output;
    ASSERT_EQ(testsupport::RunProgram("lupdate", args, &output), 0) << output;

    const std::regex unfinished("<source>([^<]*)</source>\\s*(<comment>[^<]*</comment>\\s*)?"
                                "<translation type=\"unfinished\"");
    for (const std::string &copy : copies) {
        SCOPED_TRACE(copy);
        const std::string text = testsupport::ReadFile(copy);
        std::string missing;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), unfinished);
             it != std::sregex_iterator(); ++it) {
            missing += "\n  " + (*it)[1].str();
        }
        EXPECT_TRUE(missing.empty()) << "texts without a translation:" << missing;
        EXPECT_EQ(text.find("type=\"unfinished\""), std::string::npos);
    }
}

} // namespace
