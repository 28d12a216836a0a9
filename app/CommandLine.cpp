/*
 * Writes the argument list into one byte message and finds the station URI in such a message
 * again.
 */
#include "app/CommandLine.h"

#include <cstring>

QByteArray commandline;

namespace {

constexpr char kMessageKind = 0;

} // namespace

QByteArray PackCommandLine(int argc, const char *const *argv) {
    QByteArray packed;
    packed.append(kMessageKind);
    packed.append(static_cast<char>(argc & 0xff));
    int budgetLeft = kCommandLineBudgetBytes;
    for (int i = 0; i < argc; ++i) {
        const int length = static_cast<int>(std::strlen(argv[i]));
        // The comparison leaves room for the NUL: with 2048 bytes left, 2047 characters fit and
        // 2048 do not.
        if (length >= budgetLeft) {
            packed.append('\0');
            break;
        }
        packed.append(argv[i], length);
        packed.append('\0');
        budgetLeft -= length + 1;
    }
    return packed;
}

std::optional<QString> StationUriOf(const QByteArray &message) {
    if (message.isEmpty() || message.at(0) != kMessageKind || message.size() < 2) {
        return std::nullopt;
    }
    const auto count = static_cast<signed char>(message.at(1));
    const int firstEnd = message.indexOf('\0', 2);
    if (count <= 1 || firstEnd < 0 || firstEnd + 1 >= message.size()) {
        return std::nullopt;
    }
    // For the bytes 0, 2, 'q', 0, 'x', 0 the first NUL is at 3, so the URI is "x". An argument
    // that was too long yields an empty string here, not nullopt.
    const int start = firstEnd + 1;
    int end = message.indexOf('\0', start);
    if (end < 0) {
        end = message.size(); // a line cut short ends with the message
    }
    return QString::fromLatin1(message.constData() + start, end - start);
}
