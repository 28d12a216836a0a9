#include "settings/WebAddressOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

WebAddressOpener &InstalledOpener() {
    static WebAddressOpener opener;
    return opener;
}

} // namespace

bool OpenWebAddress(const QUrl &url) {
    if (InstalledOpener()) {
        return InstalledOpener()(url);
    }
    return QDesktopServices::openUrl(url);
}

void SetWebAddressOpener(WebAddressOpener opener) { InstalledOpener() = std::move(opener); }
