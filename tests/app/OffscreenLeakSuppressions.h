// Included once, by the main file of a test program that runs windows on
// Qt's offscreen platform under AddressSanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
// Qt's offscreen platform keeps its screen to the end of the process; what
// it holds is not the program's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libqoffscreen.so\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}
#endif
