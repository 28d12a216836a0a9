// The audio the controller tests run on: one stereo virtual device, "Desk",
// as the default input and output of the process's backend, optionally
// chosen as the controller's audio in and out.
#pragma once

#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"

#include <memory>

namespace testsupport {

// Adds "Desk" to backend with input playing `input` (silence unless given)
// and installs backend for the process. The caller uninstalls it when done.
// inputLagFrames: the phase of the input and output threads on a real-time
// clock (VirtualDeviceSetup).
inline void InstallVirtualDesk(const std::shared_ptr<orviaudio::VirtualAudioBackend> &backend,
                               const orviaudio::SignalSetup &input = {}, int inputLagFrames = -1) {
    orviaudio::VirtualDeviceSetup desk;
    desk.name = "Desk";
    desk.inputBuffers = {2};
    desk.outputBuffers = {2};
    desk.inputLagFrames = inputLagFrames;
    backend->addDevice(desk);
    backend->setDefaultDevice(orviaudio::Direction::Input, "Desk");
    backend->setDefaultDevice(orviaudio::Direction::Output, "Desk");
    backend->setInputSignal("Desk", input);
    orviaudio::SetProcessAudioBackend(backend);
}

// The same, and opens the controller's audio on it.
inline void OpenVirtualDesk(const std::shared_ptr<orviaudio::VirtualAudioBackend> &backend,
                            CLiveLib &controller, const orviaudio::SignalSetup &input = {}) {
    InstallVirtualDesk(backend, input);
    OrviAudioDevice chosen(false);
    chosen.name = "Desk";
    chosen.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
    controller.NewAudioIO("Virtual", chosen, chosen, 0, 0, 0);
}

} // namespace testsupport
