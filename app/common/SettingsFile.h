// The settings file holds scrambled credentials and the user's accounts: only
// its owner may read it.
#pragma once

#include <QString>

// Makes the settings file at path private to its owner: creates it empty with
// mode 0600 (and its folders) when it does not exist yet, and takes every
// right beyond 0600 away from an existing one. Call it right after a settings
// store is made and after anything rewrites the file from outside the store.
// False, with a warning naming the file, when that was not possible.
bool KeepSettingsFilePrivate(const QString &path);
