// A saved playlist is a plain INI file: python's configparser reads its keys.
#include "editor/files/playlist.h"

#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

TEST(PlaylistPeer, PythonConfigparserReadsTheKeys) {
    testsupport::TempDir dir;
    // Zeroed, so the name not set below is empty and the level blocks are null.
    FileToPublish entries[2] = {};
    SetEntryPath(&entries[0], dir.File("x.wav").c_str());
    SetEntryPath(&entries[1], dir.File("rec/y.wav").c_str());
    entries[0].total = 480000;
    entries[1].total = 96000;
    const char32_t name[] = U"Umfrage";
    // std::end lies past the terminating zero, so eight values are copied for the seven letters.
    std::copy(std::begin(name), std::end(name), entries[1].friendlyName);
    PublishPart parts[2] = {MakePublishPart(100, 200), MakePublishPart(300, 400)};
    entries[0].partCount = 2;
    // parts is on the stack, so these entries must not go to FreeEntryBlocks.
    entries[0].parts = parts;
    const std::string path = dir.File("list.opl");
    {
        playlist list;
        list.NewFile(QString::fromStdString(path), 2, entries);
    }
    // Four backslashes here are two in the Python source and one in the key. A missing key raises
    // an exception in Python, so its line is missing from the output.
    const char *script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.read(sys.argv[1])\n"
        "for section, key in [('size', 'size'), ('item_0', 'name'), ('item_0', 'total'),\n"
        "                     ('item_0', 'part_0\\\\start'), ('item_0', 'part_1\\\\end'),\n"
        "                     ('item_1', 'name'), ('item_1', 'friendly-name')]:\n"
        "    print(section + '/' + key + '=' + c[section][key])\n";
    std::string out;
    ASSERT_TRUE(wavtest::RunTool("python3", {"-c", script, path}, &out));
    // Names are stored relative to the folder of the list: the file in rec appears as rec/y.wav.
    EXPECT_EQ(out, "size/size=2\n"
                   "item_0/name=x.wav\n"
                   "item_0/total=480000\n"
                   "item_0/part_0\\start=100\n"
                   "item_0/part_1\\end=400\n"
                   "item_1/name=rec/y.wav\n"
                   "item_1/friendly-name=Umfrage\n");
}

} // namespace
