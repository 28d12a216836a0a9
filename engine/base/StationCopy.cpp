/*
 * Fills the engine's configuration from the attached station, then replaces unusable values with
 * defaults, which happens without a station too. Texts are taken over as pointers, so the station
 * must outlive their use.
 */
#include "engine/base/initlive.h"
#include "stations/StationProfile.h"

#include <strings.h>

namespace {

constexpr int kDefaultNetRateHz = 48000;
constexpr int kDefaultBitrate = 64000;

} // namespace

bool IsDefaultUser(const char *user) {
    // The null test comes first because strcasecmp needs a real string; case is ignored but the
    // whole text must match.
    return user != nullptr && strcasecmp(user, "Default user") == 0;
}

void CopyStationIntoConfig(initlive *config) {
    const StationProfile *s = config->station;
    if (s != nullptr) {
        config->qos = s->qos;
        config->frames = s->frames;
        config->reqcodec = static_cast<int8_t>(s->reqCodec);
        config->reqchannels = s->reqChannels;
        config->reqbitrate = s->reqBitrate;
        config->reqrate = s->reqSampleRate;
        config->protocol = s->protocol;
        config->server = s->server;

        // Both are signed bytes in the record: 255 means -1.
        config->encoder = static_cast<int8_t>(s->encoder);
        config->bitrate = s->bitrate;
        const int channels = static_cast<int8_t>(s->channels);
        // A negative count becomes 1 here; 0 passes and is raised to 1 further down.
        config->channels = channels < 0 ? 1 : channels;
        config->ptime = s->ptime;
        config->opuscbr = s->opusCbr;
        config->netrate = s->sampleRate;

        // For the default user the account already in the configuration stays. Any other user
        // brings a password along, and the earlier display name is dropped.
        if (!IsDefaultUser(s->user)) {
            config->user = s->user;
            config->password = s->password;
            config->displayname = nullptr;
        }

        config->mount = s->mount;
        config->description = s->description;
        config->streamtitle = s->streamTitle[0] != '\0' ? s->streamTitle : s->name;

        config->jitter = s->jitter;
        config->compbitrate = s->compBitrate;
        config->compcodec = s->compCodec;
        config->compmode = s->compMode;
        config->stunserver = s->stunServer;
        config->sdpextra = s->sdpAttributes;
    }

    config->reqcodec = -1;
    // Runs after the copy so that a station's 0 or negative rate is caught as well.
    if (config->netrate < 1) {
        config->netrate = kDefaultNetRateHz;
    }
    if (config->channels < 1) {
        config->channels = 1;
    }
    if (config->bitrate < 1) {
        config->bitrate = kDefaultBitrate;
    }
    // Assigned whole, so bits left from an earlier connection are gone.
    config->state = 1;
}
