/*
 * Registers three Qt resource sets, from outside any namespace as Q_INIT_RESOURCE requires.
 */
#include "resources/Resources.h"

#include <QtGlobal>

void InitOrviResources() {
    Q_INIT_RESOURCE(OrviLiveFL);
    Q_INIT_RESOURCE(Common);
    Q_INIT_RESOURCE(Translations);
}
