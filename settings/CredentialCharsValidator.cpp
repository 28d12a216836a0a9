/*
 * Accepts text whose UTF-16 units are all at most 0xff, empty text included.
 */
#include "settings/CredentialCharsValidator.h"

#include <algorithm>

QValidator::State CredentialCharsValidator::validate(QString &input, int &pos) const {
    Q_UNUSED(pos)
    const bool latin1 =
        std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c.unicode() <= 0xff; });
    // Invalid, not Intermediate, makes a line edit refuse the change outright.
    return latin1 ? Acceptable : Invalid;
}
