// Received audio without holes: ffmpeg sends a tone through the
// loss-and-jitter relay to the controller driver listening with the real
// engine on the virtual device, its input and output threads in one phase
// (or half a block apart); the captured output has no hole while no packet
// is lost, no more holes than lost packets otherwise, a length within the
// buffer and a packet (and the lost packets not concealed) of what was
// sent, and no audio block kept out of the engine. Each condition once; playout_check runs them many times.
#include "tests/controller/PlayoutCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
    std::string condition;
    std::string phase;
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.condition << "/" << c.phase; }

class Playout : public ::testing::TestWithParam<Case> {};

TEST_P(Playout, HasNoHolesButForLostPackets) {
    const playoutcheck::Condition *condition = playoutcheck::FindCondition(GetParam().condition);
    ASSERT_NE(condition, nullptr);
    playoutcheck::Setup setup;
    setup.driver = CONTROLLER_DRIVER;
    setup.relay = RTP_RELAY;
    setup.seconds = 10;
    setup.phase = GetParam().phase;
    const playoutcheck::Result r = playoutcheck::Run(*condition, setup);
    std::printf("%s\n", playoutcheck::Describe(*condition, setup, r).c_str());
    ASSERT_TRUE(r.ran) << r.error;
    EXPECT_TRUE(r.passed) << r.why;
}

INSTANTIATE_TEST_SUITE_P(Conditions, Playout,
                         ::testing::Values(Case{"clean", "same"}, Case{"clean", "half"},
                                           Case{"jitter20", "same"}, Case{"jitter40", "half"},
                                           Case{"reorder5", "same"}, Case{"duplicate5", "half"},
                                           Case{"loss2", "same"}, Case{"burst5", "half"},
                                           Case{"ssrc", "same"}, Case{"ptchange", "half"},
                                           Case{"large", "same"}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return info.param.condition + "_" + info.param.phase;
                         });

} // namespace
