// The packed command line a later start hands to the running instance:
//   byte 0   message kind, always 0;
//   byte 1   the low 8 bits of the argument count (program path included);
//   then     the arguments in order, each followed by one NUL byte.
// The arguments share a budget of 2048 bytes (length plus NUL each); the
// first argument that does not fit is written as a lone NUL and ends the
// line, so a packed line is at most 2051 bytes. Bytes are copied as they are.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The packed command line of this process, filled once by main before
// anything else.
extern QByteArray commandline;

constexpr int kCommandLineBudgetBytes = 2048;

QByteArray PackCommandLine(int argc, const char *const *argv);

// The station URI a received message carries: its second argument, one
// character per byte, up to its NUL or the end of the message. Nothing for
// a message that is empty, of another kind, counts at most one argument
// (the count byte is signed, so 128 and above count as negative) or has no
// byte after the first argument.
std::optional<QString> StationUriOf(const QByteArray &message);
