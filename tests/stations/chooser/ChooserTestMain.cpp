// The station chooser's tests run inside the program's own application
// object, with its resources, in a pinned locale: the "Last used" texts are
// written and read in the locale's short format.
#include "app/AppOSX.h"
#include "app/AppStart.h"
#include "resources/Resources.h"
#include "tests/app/OffscreenLeakSuppressions.h"

#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("LC_ALL", ORVI_TEST_LOCALE);
    qputenv("LANG", ORVI_TEST_LOCALE);
    AppOSX app(argc, argv);
    PrepareApplication(&app);
    InitOrviResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
