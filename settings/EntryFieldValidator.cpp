/*
 * Refuses text holding a comma; other text, even empty, is accepted.
 */
#include "settings/EntryFieldValidator.h"

QValidator::State EntryFieldValidator::validate(QString &input, int &pos) const {
    Q_UNUSED(pos)
    return input.contains(QLatin1Char(',')) ? Invalid : Acceptable;
}
