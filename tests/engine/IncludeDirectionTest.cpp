#include "tests/engine/IncludeDirection.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

TEST(IncludeDirection, EngineAndCodecsIncludeOnlyDownwards) {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(fs::is_directory(fs::path(root) / "engine" / "base"));
    for (const WrongInclude &wrong : FindWrongIncludes(root)) {
        ADD_FAILURE() << Describe(wrong);
    }
}

// One file planted in a small tree of its own: the include it holds and what
// the check says of it ("" = nothing).
struct Planted {
    const char *file;
    const char *include;
    const char *expected;
};

void PrintTo(const Planted &p, std::ostream *os) { *os << p.file << " includes " << p.include; }

class PlantedInclude : public testing::TestWithParam<Planted> {};

TEST_P(PlantedInclude, IsJudgedByTheOrderOfParts) {
    const Planted &p = GetParam();
    testsupport::TempDir tree;
    const fs::path file = fs::path(tree.path()) / p.file;
    fs::create_directories(file.parent_path());
    testsupport::WriteFile(file.string(), "// planted\n#include <vector>\n#include \"" +
                                              std::string(p.include) + "\"\n");
    const std::vector<WrongInclude> wrong = FindWrongIncludes(tree.path());
    if (p.expected[0] == '\0') {
        for (const WrongInclude &w : wrong) {
            ADD_FAILURE() << Describe(w);
        }
        return;
    }
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(Describe(wrong[0]), std::string(p.file) + ":3: includes " + p.include + " (" +
                                      p.expected + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedInclude,
    testing::Values(
        Planted{"engine/receive/liveudp.cpp", "engine/sip/NACIP.h", "receive may not use sip"},
        Planted{"engine/send/Sender.cpp", "engine/receive/liveudp.h", "send may not use receive"},
        Planted{"engine/base/Trace.cpp", "engine/dsp/VuPixels.h", "base may not use dsp"},
        Planted{"engine/sip/NACIP.cpp", "engine/send/Sender.h", "sip may not use send"},
        Planted{"engine/stream/ShoutLib.cpp", "engine/core/livelib.h",
                "stream may not use core"},
        Planted{"engine/dsp/OutputMix.cpp", "engine/OutputMix.h",
                "no part's folder holds engine/OutputMix.h"},
        Planted{"engine/send/Sender.cpp", "codecs/vada/Vada.h",
                "engine/send may not use codecs/vada"},
        Planted{"engine/core/live2lib.cpp", "controller/CLiveLib.h",
                "core may not use the application side (controller)"},
        Planted{"codecs/vada/VadaEncoder.cpp", "codecs/g7xx/G722.h", "vada may not use g7xx"},
        Planted{"codecs/mp2/Mp2Encoder.cpp", "engine/core/livelib.h",
                "codecs/mp2 may not use engine/core"},
        Planted{"engine/core/live2lib.cpp", "engine/receive/liveudp.h", ""},
        Planted{"engine/sip/NACIP.cpp", "engine/base/SenderLinks.h", ""},
        Planted{"engine/sip/NACIP.cpp", "platform/stun/StunClient.h", ""},
        Planted{"codecs/bindings/SenderVadaBinding.cpp", "codecs/vada/Vada.h", ""},
        Planted{"codecs/adapters/AacDecoderAdapter.h", "engine/receive/ReceiveDecoderSeams.h",
                ""},
        Planted{"engine/core/live2lib.cpp", "stations/StationProfile.h", ""},
        Planted{"engine/core/live2lib.cpp", "stations/PhoneBook.h",
                "core may not use the application side (stations)"},
        Planted{"engine/core/live2lib.cpp", "editor/files/EditList.h", ""},
        Planted{"engine/core/live2lib.cpp", "editor/files/readwavefile.h",
                "core may not use the application side (editor)"}),
    [](const testing::TestParamInfo<Planted> &info) {
        // "receive_uses_sip", "core_uses_controller", from the two paths.
        auto name = [](std::string path) {
            path = path.substr(0, path.rfind('/'));
            path = path.substr(path.find('/') + 1);
            return path.find('/') == std::string::npos ? path : path.substr(0, path.find('/'));
        };
        return std::to_string(info.index) + "_" + name(info.param.file) + "_uses_" +
               name(info.param.include);
    });

TEST(IncludeDirection, NamesASourceOutsideEveryPartFolder) {
    testsupport::TempDir tree;
    fs::create_directories(fs::path(tree.path()) / "engine");
    testsupport::WriteFile(tree.File("engine/Stray.cpp"), "int stray;\n");
    const std::vector<WrongInclude> wrong = FindWrongIncludes(tree.path());
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(Describe(wrong[0]), "engine/Stray.cpp: the file sits in no part's folder");
}

} // namespace
