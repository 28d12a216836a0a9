// A home folder whose .asoundrc defines two ALSA PCMs that need no sound
// card: "orvinull", a null PCM under a name of its own (PortAudio skips the
// built-in "null"), and "orvifile", a file PCM over it that writes what it
// plays as raw samples to out.raw in the folder. HOME points there from
// construction on, before the first PortAudio call of the process.
#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <string>

namespace testsupport {

class AsoundrcHome {
  public:
    AsoundrcHome() {
        WriteFile(dir_.File(".asoundrc"), "pcm.orvinull {\n"
                                          "    type null\n"
                                          "}\n"
                                          "pcm.orvifile {\n"
                                          "    type file\n"
                                          "    slave.pcm \"orvinull\"\n"
                                          "    file \"" +
                                              RawFile() +
                                              "\"\n"
                                              "    format \"raw\"\n"
                                              "}\n");
        setenv("HOME", dir_.path().c_str(), 1);
    }

    std::string RawFile() const { return dir_.File("out.raw"); }
    const TempDir &dir() const { return dir_; }

  private:
    TempDir dir_;
};

} // namespace testsupport
