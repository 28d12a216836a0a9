/*
 * Asks the backend for its input and output names and looks up each chosen device by its exact
 * name. Each device not found adds its own sentence to the message. A failed query ends the check
 * early, since without a full list a device cannot be called missing.
 */
#include "settings/AudioDevicePresence.h"

#include "platform/audio/AudioDevice.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Present(const OrviAudioDevice &device, const std::vector<std::string> &names) {
    if (device.name == QLatin1String(kSystemDefaultDeviceName)) {
        return true;
    }
    return std::find(names.begin(), names.end(), device.name.toStdString()) != names.end();
}

} // namespace

QString MissingDevicesMessage(const OrviAudioDevice &input, const OrviAudioDevice &output,
                              orviaudio::AudioBackend &backend) {
    std::vector<std::string> names;
    std::vector<std::string> outputNames;
    if (!backend.deviceNames(orviaudio::Direction::Input, &names) ||
        !backend.deviceNames(orviaudio::Direction::Output, &outputNames)) {
        return QString();
    }
    // Both choices are looked up in the joined list, so an input also counts as present when its
    // name is listed only as an output.
    names.insert(names.end(), outputNames.begin(), outputNames.end());

    QString message;
    if (!Present(input, names)) {
        message = QCoreApplication::translate(
                      "chooseaudioio", "Your currently selected audio input is not present: ") +
                  input.name;
    }
    if (!Present(output, names)) {
        message += QLatin1Char('\n') +
                   QCoreApplication::translate(
                       "chooseaudioio", "Your currently selected audio output is not present: ") +
                   output.name;
    }
    return message;
}
