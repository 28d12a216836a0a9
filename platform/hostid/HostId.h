// This computer's identifier: the 16 bytes of its machine id (systemd's
// /etc/machine-id, or the D-Bus copy in /var/lib/dbus/machine-id), written
// there once at installation as 32 hexadecimal digits. It stays the same
// across restarts and network changes, so what is keyed with it reads back
// on this computer only.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

using HostId = std::array<std::uint8_t, 16>;

// The identifier a machine-id text holds: exactly 32 hexadecimal digits
// (either case). Anything else, and the all-zero id systemd treats as
// "no id", gives none.
std::optional<HostId> ParseMachineId(const QByteArray &text);

// This computer's identifier, or none when the system has no valid
// machine id.
std::optional<HostId> ReadHostId();
