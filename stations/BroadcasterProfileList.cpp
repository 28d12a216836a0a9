// SIP stations from a broadcaster's profile list.
#include "stations/BroadcasterLists.h"
#include "stations/MarkupScan.h"
#include "stations/PhoneBookCsv.h"

#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"

#include <cstring>

namespace {

// Builds the stations in two passes over one private copy of the text. ReadProfiles collects the
// profiles with a usable SDP; QzenGetServerList then walks the user agents, and ReadAgent looks up
// their references in that collection by name, so the profiles must be read first. String views
// point into the copy throughout, while the results hold their own bytes and can outlive it. An
// incomplete element is passed over and the walk goes on with the next.
constexpr size_t npos = std::string_view::npos;
constexpr std::string_view kProfilesMarker = "<profiles";
constexpr std::string_view kProfileMarker = "<profile name=";
constexpr std::string_view kAgentsMarker = "<user-agents";
constexpr std::string_view kAgentMarker = "<user-agent sip-id=";
constexpr std::string_view kConnectedMarker = "connected-to=";
constexpr std::string_view kReferenceMarker = "profile-ref name=";
constexpr std::string_view kReferencesEnd = "</profile-rec>";
constexpr uint32_t kDefaultJitterMs = 100;

int Count(std::string_view text, std::string_view marker, size_t from) {
    int count = 0;
    for (size_t at = text.find(marker, from); at != npos; at = text.find(marker, at + 1)) {
        ++count;
    }
    return count;
}

// An element runs from its marker to the next element of its kind.
size_t ElementEnd(std::string_view text, std::string_view marker, size_t start) {
    // Starting one byte on steps over the marker at `start` itself. Callers use the result as a
    // search limit, so an element with a missing part cannot borrow it from the next one of its
    // kind.
    const size_t next = text.find(marker, start + 1);
    return next == npos ? text.size() : next;
}

// The traced views have no zero at their end, so "%.*s" needs their length, and printf-style
// formats take that as an int.
int TraceLength(std::string_view text) { return static_cast<int>(text.size()); }

std::vector<QzenProfile> ReadProfiles(std::string_view text) {
    std::vector<QzenProfile> kept;
    const size_t list = text.find(kProfilesMarker);
    const int count = list == npos ? 0 : Count(text, kProfileMarker, list);
    TraceL(2, "Profile nrs:%d", count);
    size_t start = list;
    for (int i = 0; i < count; ++i) {
        // The markers were counted from the same place, so this search finds one on each pass. It
        // stands at the top of the loop so that `continue` still moves on to the next profile.
        start = text.find(kProfileMarker, i == 0 ? start : start + 1);
        const size_t end = ElementEnd(text, kProfileMarker, start);
        std::string_view name;
        size_t after = 0;
        if (!CutValue(text, start + kProfileMarker.size(), end, ">", &name, &after)) {
            continue;
        }
        TraceL(2, "Qzen profile name:%.*s", TraceLength(name), name.data());
        const size_t sdp = FindBefore(text, "<sdp>", after, end);
        // The 5 is the length of "<sdp>". A missing opening tag gives npos here too, so one test
        // covers both tags.
        const size_t sdpEnd = sdp == npos ? npos : FindBefore(text, "</sdp>", sdp + 5, end);
        if (sdpEnd == npos) {
            continue;
        }
        const std::string_view sdpText = text.substr(sdp + 5, sdpEnd - (sdp + 5));
        TraceL(2, "SDP size:%d", TraceLength(sdpText));
        QzenProfile profile;
        profile.name = std::string(name);
        // A reference to a profile dropped here finds nothing later, and ReadAgent goes on to the
        // agent's next reference.
        if (FillProfileFromSDP(&profile, sdpText) == 0) {
            kept.push_back(std::move(profile));
        }
    }
    return kept;
}

// Of several profiles with the same name the first wins. The pointer leads into the vector and
// holds only while that is unchanged.
const QzenProfile *FindProfile(const std::vector<QzenProfile> &profiles, std::string_view name) {
    for (const QzenProfile &p : profiles) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// The attribute lines that fit whole into a station's 255-byte text.
void StoreWholeLines(char (&field)[kStationTextBytes], const std::string &lines) {
    size_t length = 0;
    // `length` moves only past a line feed whose line still leaves room for the final zero. With a
    // 256-byte field and lines of 100 and 200 bytes, the first is kept and the copy stops at 100,
    // even if a shorter line follows.
    for (size_t end; (end = lines.find('\n', length)) != npos && end + 1 < kStationTextBytes;) {
        length = end + 1;
    }
    std::memcpy(field, lines.data(), length);
    field[length] = '\0';
}

StationProfile MakeStation(std::string_view displayName, std::string_view address,
                           std::string_view mount, bool hasMount, int lockedDefault) {
    StationProfile s{};
    StoreCutUtf8(s.name, displayName);
    // There is no length check here: the caller must pass an address shorter than `server`. The
    // zero behind it comes from clearing the whole struct above.
    std::memcpy(s.server, address.data(), address.size());
    std::strcpy(s.user, "Default user");
    s.protocol = ProtocolSIP;
    // These codec values are placeholders that CopyProfile replaces before a station is handed
    // out.
    s.encoder = EncoderMP2;
    s.bitrate = 64000;
    s.sampleRate = 48000;
    s.jitter = kDefaultJitterMs;
    s.reqCodec = 255;
    s.locked = lockedDefault;
    if (hasMount) {
        StoreCutUtf8(s.mount, mount);
    }
    return s;
}

void CopyProfile(StationProfile *s, const QzenProfile &p) {
    StoreWholeLines(s->sdpAttributes, p.sdpAttributes);
    s->encoder = static_cast<uint8_t>(p.encoder);
    s->bitrate = p.bitrate;
    s->sampleRate = p.sampleRate;
    s->channels = static_cast<uint8_t>(p.channels);
    s->ptime = p.ptime;
    s->opusCbr = p.opusCbr;
}

// The station of one user agent, from the first reference that names a kept
// profile; false when it gives none.
bool ReadAgent(std::string_view text, size_t start, const std::vector<QzenProfile> &profiles,
               int lockedDefault, StationProfile *station) {
    const size_t end = ElementEnd(text, kAgentMarker, start);
    size_t at = start + kAgentMarker.size();
    // The opening quote is optional; without this step it would become part of the display name.
    if (at < end && text[at] == '"') {
        ++at;
    }
    const size_t lt = FindBefore(text, "&lt;", at, end);
    const size_t gt = lt == npos ? npos : FindBefore(text, "&gt;", lt + 4, end);
    if (gt == npos) {
        return false;
    }
    const std::string_view displayName = text.substr(at, lt - at);
    const std::string_view address = text.substr(lt + 4, gt - (lt + 4));
    TraceL(2, "Qzen name:%.*s", TraceLength(displayName), displayName.data());
    TraceL(2, "Qzen server:%.*s", TraceLength(address), address.data());
    // This keeps MakeStation's unchecked copy within `server`, with one byte left for the zero.
    // Names and mounts are cut to fit, but a shortened address would name another far end.
    if (address.size() >= kStationTextBytes) {
        return false;
    }

    std::string_view mount;
    size_t after = gt;
    // An agent without this value is accepted and keeps an empty mount; one whose value cannot be
    // cut out gives no station.
    const size_t connected = FindBefore(text, kConnectedMarker, gt, end);
    if (connected != npos &&
        !CutValue(text, connected + kConnectedMarker.size(), end, "\"", &mount, &after)) {
        return false;
    }

    size_t referencesEnd = FindBefore(text, kReferencesEnd, gt, end);
    if (referencesEnd == npos) {
        referencesEnd = end;
    }
    // The first search starts at the address, not behind the mount value, so references may stand
    // before "connected-to=". Later searches start at `after`, which the cut of the previous
    // reference has moved on.
    for (size_t ref = FindBefore(text, kReferenceMarker, gt, referencesEnd); ref != npos;
         ref = FindBefore(text, kReferenceMarker, after, referencesEnd)) {
        std::string_view name;
        if (!CutValue(text, ref + kReferenceMarker.size(), referencesEnd, "\"", &name, &after)) {
            return false;
        }
        *station = MakeStation(displayName, address, mount, connected != npos, lockedDefault);
        TraceL(2, "name2:%s", station->name);
        // A name without a kept profile only ends this pass; the next one builds the station anew.
        if (const QzenProfile *p = FindProfile(profiles, name)) {
            CopyProfile(station, *p);
            TraceL(2, "Found profile,enc:%d,b:%d,s:%d,c:%d,cbr:%d", p->encoder, p->bitrate,
                   p->sampleRate, p->channels, p->opusCbr);
            return true;
        }
    }
    return false;
}

// The reader proper, on the private copy.
std::vector<StationProfile> QzenGetServerList(std::string_view text, int lockedDefault) {
    std::vector<StationProfile> stations;
    const std::vector<QzenProfile> profiles = ReadProfiles(text);
    const size_t agents = text.find(kAgentsMarker);
    if (agents == npos) {
        return stations;
    }
    for (size_t start = text.find(kAgentMarker, agents);
         start != npos && stations.size() < static_cast<size_t>(kMaxStationsPerFile);
         start = text.find(kAgentMarker, start + 1)) {
        StationProfile station;
        if (ReadAgent(text, start, profiles, lockedDefault, &station)) {
            stations.push_back(station);
        }
    }
    return stations;
}

} // namespace

std::vector<StationProfile> QzenParseStationList(const char *data, size_t length,
                                                 int lockedDefault) {
    if (data == nullptr) {
        return {};
    }
    // A copy of our own, which ends at the first zero byte as a text does.
    const std::string text(data, strnlen(data, length));
    return QzenGetServerList(text, lockedDefault);
}
