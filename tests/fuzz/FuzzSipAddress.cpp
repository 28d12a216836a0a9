// Station addresses and extra identities come from phone books and remote
// configuration: the split into user, host, port and credentials must hold
// for any text.
#include "engine/sip/SipAddressing.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const size_t cut = text.find('\n');
    const std::string server = text.substr(0, cut);
    const std::string sipServer = cut == std::string::npos ? "" : text.substr(cut + 1);
    const SipStationAddress a = ParseSipStationAddress(server, sipServer);
    if (a.host.port < 1 || a.host.port > 65535 || a.calledUser.size() > server.size() + 9 ||
        SipCalledUser(server, sipServer) != a.calledUser) {
        __builtin_trap();
    }
    const SipExtraIdentityText id = ParseSipExtraIdentity(text);
    if (id.user.size() + id.password.size() + id.registrar.size() > text.size()) {
        __builtin_trap();
    }
    IsSipIPv4Literal(server.c_str());
    SipUriHost(a.host.host);
    QuoteSipDisplayName(text);
    return 0;
}
