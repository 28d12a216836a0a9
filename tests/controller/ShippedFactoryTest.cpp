// The shipped engine factory puts our codecs behind the engine's seams, so a
// real engine can send every codec, not only linear PCM.
#include "controller/LivelibEngine.h"
#include "engine/send/SenderCodecs.h"

#include <gtest/gtest.h>

namespace {

TEST(ShippedEngineFactory, RegistersTheCodecsBeforeTheFirstEngine) {
    LiveEngineFactory factory = LivelibEngineFactory();
    ASSERT_TRUE(factory);
    EXPECT_NE(CreateG711Encoder(0), nullptr);
    EXPECT_NE(CreateG722Encoder(), nullptr);
    EXPECT_NE(CreateLayer2Encoder(), nullptr);
    EXPECT_NE(CreateAacEncoder(), nullptr);
    EXPECT_NE(CreateOpusEncoder(), nullptr);
    EXPECT_NE(CreateVadaEncoder(1, 16), nullptr);
    EXPECT_NE(factory(), nullptr);
}

} // namespace
