// The computer's identifier as the key source of the credential scrambler.
#pragma once

#include "platform/hostid/HostId.h"

#include <optional>

// Fills UUIDbuf (CredentialScrambler.h) with the computer's machine id and
// returns it. Without a valid machine id it returns null and fills UUIDbuf
// from the setting "Options/FallbackHostId" (Base64 of 16 bytes; anything
// else counts as 16 zero bytes), so such a computer can be given a key of
// its own. Call it once at start, after the settings store exists and
// before anything is scrambled.
unsigned char *GetUUID();

// GetUUID with the machine id given (none: the system has no valid one).
unsigned char *FillUUIDbuf(const std::optional<HostId> &machineId);
