// Reading a far end's offer and choosing the media happens once per call on
// the GUI thread; it should cost no more than the SIP stack's own SDP parser
// takes for the same text (the anchor, measured in the same run).
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SdpReader.h"
#include "engine/base/initlive.h"

#include <benchmark/benchmark.h>
#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string &CapturedOffer() {
    static const std::string text = [] {
        std::ifstream in(ORVI_SOURCE_DIR "/tests/engine/sip/fixtures/sdp/baresip_all_codecs_auto.sdp",
                         std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

void BM_OurOfferAndMediaChoice(benchmark::State &state) {
    const std::string &text = CapturedOffer();
    initlive config{};
    config.netrate = 48000;
    config.channels = 1;
    for (auto _ : state) {
        SdpSessionDescription sdp;
        std::string error;
        if (!ParseSdp(text, &sdp, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        SdpNegotiation negotiation(&config);
        negotiation.ReadOffer(sdp, 2, false);
        benchmark::DoNotOptimize(config.reqcodec);
    }
}
BENCHMARK(BM_OurOfferAndMediaChoice);

// Anchor: sofia-sip's parser alone, without any choice.
void BM_SofiaSdpParse(benchmark::State &state) {
    const std::string &text = CapturedOffer();
    su_home_t home[1] = {SU_HOME_INIT(home)};
    for (auto _ : state) {
        sdp_parser_t *parser = sdp_parse(home, text.data(), static_cast<issize_t>(text.size()), 0);
        benchmark::DoNotOptimize(sdp_session(parser));
        sdp_parser_free(parser);
    }
    su_home_deinit(home);
}
BENCHMARK(BM_SofiaSdpParse);

} // namespace
