// A home folder whose .asoundrc defines two ALSA PCMs that need no sound
// card: "orvinull", a null PCM under a name of its own (PortAudio skips the
// built-in "null"), and "orvifile", a file PCM over it that writes what it
// plays as raw samples to out.raw in the folder. HOME points there from
// construction on, before the first PortAudio call of the process.
#pragma once

#include "tests/support/TempDir.h"

#include <dirent.h>
#include <dlfcn.h>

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
        KeepAlsaPluginsLoaded();
    }

    std::string RawFile() const { return dir_.File("out.raw"); }
    const TempDir &dir() const { return dir_; }

  private:
    // ALSA unloads its plugins after use; what they leave behind would then
    // be reported from an unknown module, past any suppression by name
    // (see AlsaLeakSuppressions.h). Loaded here once more and never
    // unloaded, they keep their names. A plugin that does not load is no
    // matter: ALSA will not use it either.
    static void KeepAlsaPluginsLoaded() {
        for (const char *dir : {"/usr/lib/x86_64-linux-gnu/alsa-lib", "/usr/lib/alsa-lib"}) {
            DIR *plugins = opendir(dir);
            if (plugins == nullptr) {
                continue;
            }
            while (const dirent *entry = readdir(plugins)) {
                const std::string name = entry->d_name;
                if (name.rfind("libasound_module_", 0) == 0) {
                    dlopen((std::string(dir) + "/" + name).c_str(), RTLD_NOW | RTLD_NODELETE);
                }
            }
            closedir(plugins);
        }
    }

    TempDir dir_;
};

} // namespace testsupport
