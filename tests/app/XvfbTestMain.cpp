// Window tests on a real X server: the test program runs itself again under
// `xvfb-run -a` on the xcb platform (a free display of its own), inside the
// program's own application object with its resources and codecs. Listing
// the tests needs no display.
#include "app/AppOSX.h"
#include "app/AppStart.h"
#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/bindings/SenderCodecBindings.h"
#include "resources/Resources.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libqoffscreen.so\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}
#endif

namespace {

const char kUnderXvfb[] = "ORVI_UNDER_XVFB";

bool Listing(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
            return true;
        }
    }
    return false;
}

// Replaces this process with itself under xvfb-run; returns only on failure.
int RunUnderXvfb(int argc, char **argv) {
    ::setenv(kUnderXvfb, "1", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    apptest::SanitizerOptionsForX(X11_LSAN_SUPPRESSIONS);
    std::vector<char *> args = {const_cast<char *>("xvfb-run"), const_cast<char *>("-a"),
                                const_cast<char *>("-s"),
                                const_cast<char *>("-screen 0 1280x1024x24 -nolisten tcp")};
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    if (Listing(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (std::getenv(kUnderXvfb) == nullptr) {
        return RunUnderXvfb(argc, argv);
    }
    AppOSX app(argc, argv);
    PrepareApplication(&app);
    InitOrviResources();
    RegisterSenderCodecs();
    RegisterReceiverCodecs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
