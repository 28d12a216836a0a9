// The one place where the program hands a web address to the system's
// default handler (the browser). Tests install an opener of their own.
// GUI thread only.
#pragma once

#include <QUrl>

#include <functional>

// True when the handler took the address.
bool OpenWebAddress(const QUrl &url);

// Test seam: an empty function restores the system's handler.
using WebAddressOpener = std::function<bool(const QUrl &url)>;
void SetWebAddressOpener(WebAddressOpener opener);
