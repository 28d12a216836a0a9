// Port numbers written in server texts (":5004", "host:6000", "[::1]:6000").
#pragma once

#include <QString>

constexpr int kHighestPort = 65535;

// The decimal number at the start of text; 0 when it starts otherwise. A
// long run of digits stops counting above any port, so it cannot overflow.
inline int LeadingNumber(const QString &text) {
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            break;
        }
        value = value * 10 + (c.unicode() - '0');
        if (value > 10LL * kHighestPort) {
            break;
        }
    }
    return static_cast<int>(value);
}
