// With PulseAudio and ALSA's plugin package installed, every ALSA
// configuration load runs the pulse plugin's hook, and PortAudio's device
// probe opens every PCM the configuration names (pulse, jack, a52, speex,
// ...); those plugins and the client libraries under them keep allocations
// they never free. They are not ours, so the leak checker is told to pass
// over them. AsoundrcHome keeps the plugins loaded, so their names are still
// on those stacks when the checker reports at exit.
//
// Include in exactly one source file of a test binary: it defines the
// sanitizer's hook for the whole binary.
#pragma once

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libasound_module_\n"
           "leak:libpulse\n"
           "leak:libjack\n";
}
