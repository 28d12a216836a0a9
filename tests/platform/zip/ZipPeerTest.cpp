// Our archives as python3's zipfile reads them (deflate, UTF-8 flag on
// non-ASCII names), and names as other tools write them as we read them:
// UTF-8 with the flag, CP437 without it, bytes never normalised.
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::TempDir;

std::string Python(const std::string &script, const std::vector<std::string> &args) {
    std::vector<std::string> all{"-c", script};
    all.insert(all.end(), args.begin(), args.end());
    std::string output;
    EXPECT_EQ(testsupport::RunProgram("python3", all, &output), 0) << output;
    return output;
}

std::vector<std::string> NamesOf(const std::string &archive) {
    orvizip::ZipReader reader;
    EXPECT_EQ(reader.Open(archive), ZIP_ER_OK);
    std::int64_t count = 0;
    EXPECT_EQ(reader.EntryCount(&count), ZIP_ER_OK);
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < count; ++i) {
        std::string name;
        EXPECT_EQ(reader.EntryName(i, &name), ZIP_ER_OK);
        names.push_back(name);
    }
    return names;
}

TEST(ZipPeer, PythonReadsDeflateEntriesWithTheUtf8FlagOnNonAsciiNames) {
    TempDir dir;
    const std::string source = dir.File("book.csv");
    testsupport::WriteFile(source, std::string(1000, 'a') + "\n");
    const std::string archive = dir.File("a.zip");
    orvizip::ZipWriter writer;
    ASSERT_EQ(writer.Create(archive), ZIP_ER_OK);
    ASSERT_EQ(writer.Add(source, "Phonebooks/a.csv"), ZIP_ER_OK);
    ASSERT_EQ(writer.Add(source, "Z\xC3\xBCrich.csv"), ZIP_ER_OK);
    ASSERT_EQ(writer.Close(), ZIP_ER_OK);

    const std::string listing = Python(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.filename, i.compress_type, bool(i.flag_bits & 0x800), len(z.read(i)))\n",
        {archive});
    EXPECT_EQ(listing, "Phonebooks/a.csv 8 False 1001\n"
                       "Z\xC3\xBCrich.csv 8 True 1001\n");
}

TEST(ZipPeer, NamesOfOtherToolsReadAsTheyMeantThem) {
    TempDir dir;
    const std::string archive = dir.File("other.zip");
    // zipfile writes "Xa.csv" plain; its bytes then become 0x81 'a', which is
    // "ü" in CP437 and no valid UTF-8. The NFD name keeps its combining mark.
    Python("import sys, zipfile\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
           "    z.writestr('Xa.csv', 'one')\n"
           "    z.writestr('Zu\\u0308rich.csv', 'two')\n"
           "    z.writestr('Phonebooks/b.csv', 'three')\n"
           "data = open(sys.argv[1], 'rb').read().replace(b'Xa.csv', b'\\x81a.csv')\n"
           "open(sys.argv[1], 'wb').write(data)\n",
           {archive});
    EXPECT_EQ(NamesOf(archive),
              (std::vector<std::string>{"\xC3\xBC"
                                        "a.csv",
                                        "Zu\xCC\x88rich.csv", "Phonebooks/b.csv"}));
}

} // namespace
