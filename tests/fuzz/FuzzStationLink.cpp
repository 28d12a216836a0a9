// Station links come from any web page: whatever the text, a station made
// of it names a server, keeps every text within its field and its limit,
// and asks for the default SIP account only towards our SIP server.
#include "stations/StationLink.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace {

size_t Length(const char (&field)[kStationTextBytes]) { return strnlen(field, kStationTextBytes); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString link =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString sipServer = QStringLiteral("sip.example.org:5060");
    const std::optional<StationProfile> station = StationFromLink(link, sipServer);
    if (!station) {
        return 0;
    }
    Check(link.startsWith(QLatin1String("orvi:"), Qt::CaseInsensitive));
    for (const auto *field : {&station->server, &station->name, &station->user,
                              &station->password, &station->secureSeed}) {
        Check(Length(*field) < kStationTextBytes);
    }
    Check(Length(station->server) > 0);
    Check(Length(station->folder) == 0 && Length(station->mount) == 0);
    Check(station->locked == 0);
    const QString user = QString::fromLatin1(station->user);
    if (user.compare(QLatin1String("Default user"), Qt::CaseInsensitive) == 0) {
        const QString server = QString::fromLatin1(station->server);
        const bool sipNumber =
            (station->protocol == 34 || station->protocol == 39) && !server.contains('@');
        Check(sipNumber || HostOfServer(server).compare(QLatin1String("sip.example.org"),
                                                        Qt::CaseInsensitive) == 0);
    }
    return 0;
}
