// The settings dialog's tests run in an application named as the program,
// with its resources (translations) at hand.
#include "resources/Resources.h"
#include "tests/app/OffscreenLeakSuppressions.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qxnav"));
    InitOrviResources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
