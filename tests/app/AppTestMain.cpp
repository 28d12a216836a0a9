// The application's tests run inside the program's own application object,
// named and styled as at start, with its resources.
#include "app/AppOSX.h"
#include "app/AppStart.h"
#include "resources/Resources.h"
#include "tests/app/OffscreenLeakSuppressions.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    // The test list is read without CTest's environment; windows need no
    // display either way.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef ORVI_TEST_SCALE_FACTOR
    // A high-density screen: two device pixels per logical pixel.
    qputenv("QT_SCALE_FACTOR", ORVI_TEST_SCALE_FACTOR);
#endif
    AppOSX app(argc, argv);
    PrepareApplication(&app);
    InitOrviResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
