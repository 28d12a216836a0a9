// The audio the socket tests run on: one stereo virtual device, "Desk", as
// the default input and output of the process's backend, chosen as the
// controller's audio in and out.
#pragma once

#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"

#include <memory>

namespace testsupport {

// Adds "Desk" to backend with input playing `input` (silence unless given),
// installs backend for the process and opens the controller's audio on it.
// The caller uninstalls the backend when done.
inline void OpenVirtualDesk(const std::shared_ptr<orviaudio::VirtualAudioBackend> &backend,
                            CLiveLib &controller, const orviaudio::SignalSetup &input = {}) {
    orviaudio::VirtualDeviceSetup desk;
    desk.name = "Desk";
    desk.inputBuffers = {2};
    desk.outputBuffers = {2};
    backend->addDevice(desk);
    backend->setDefaultDevice(orviaudio::Direction::Input, "Desk");
    backend->setDefaultDevice(orviaudio::Direction::Output, "Desk");
    backend->setInputSignal("Desk", input);
    orviaudio::SetProcessAudioBackend(backend);
    OrviAudioDevice chosen(false);
    chosen.name = "Desk";
    chosen.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
    controller.NewAudioIO("Virtual", chosen, chosen, 0, 0, 0);
}

} // namespace testsupport
