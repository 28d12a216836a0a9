/*
 * Maps an AudioChoice to and from settings keys through two key tables, so the same helpers serve
 * input and output. Loading starts from the defaults of a new AudioChoice and replaces what the
 * store holds. The two ways are not mirror images: driver and mono choices are written but not
 * read here, while the base channel keys are read but not written.
 */
#include "settings/AudioChoice.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

const char kPrimary[] = "Primary"; // the old name of the system default device

// The keys of one direction.
struct DirectionKeys {
    const char *device;
    // Number of the first channel; it stands in for channel numbers that are not stored.
    const char *base;
    const char *first;
    const char *firstName;
    const char *second;
    const char *secondName;
};
const DirectionKeys kInputKeys = {"Audio/Input",         "Audio/InputChn",  "Audio/InputChn1",
                                  "Audio/InputChn1Name", "Audio/InputChn2", "Audio/InputChn2Name"};
const DirectionKeys kOutputKeys = {"Audio/Output",     "Audio/OutputChn",
                                   "Audio/OutputChn1", "Audio/OutputChn1Name",
                                   "Audio/OutputChn2", "Audio/OutputChn2Name"};

QString Key(const char *key) { return QLatin1String(key); }

// Older versions stored the translated words for the default channels.
QString ShortChannelName(const QString &stored, const char *word, const char *shortName) {
    // Compares with the word in the language now in use; a name stored under another translation
    // passes through unchanged.
    return stored == QCoreApplication::translate("chooseaudioio", word) ? QLatin1String(shortName)
                                                                        : stored;
}

void LoadDevice(const QSettings &store, const DirectionKeys &keys, OrviAudioDevice *device) {
    const QString name = store.value(Key(keys.device), device->name).toString();
    // A match anywhere in the name, case-sensitive, leaves the device with the default name it
    // came with.
    if (!name.contains(QLatin1String(kPrimary))) {
        device->name = name;
    }
}

// Input channels name no default, output channels their numbers.
void LoadChannels(const QSettings &store, const DirectionKeys &keys, bool numbersAsNames,
                  OrviAudioDevice *device) {
    int base = store.value(Key(keys.base), 0).toInt();
    // A stored -1 is read as channel 0, so the defaults derived below do not start below zero.
    if (base == -1) {
        base = 0;
    }
    // With a base of 2, an output whose first name is not stored is called "2" and an input stays
    // unnamed; missing channel numbers become 2 and 3 in both directions.
    const QString firstDefault = numbersAsNames ? QString::number(base) : QString();
    const QString secondDefault = numbersAsNames ? QString::number(base + 1) : QString();
    // Fills channels the device already has and adds none, so it must come in with two.
    AudioChannel &first = device->channels[0];
    first.index = store.value(Key(keys.first), base).toInt();
    first.name =
        ShortChannelName(store.value(Key(keys.firstName), firstDefault).toString(), "Left", "L");
    // The key of the second name alone decides whether there is a second channel; SaveDevice
    // removes it for a device with fewer than two.
    if (store.contains(Key(keys.secondName))) {
        AudioChannel &second = device->channels[1];
        second.index = store.value(Key(keys.second), base + 1).toInt();
        second.name = ShortChannelName(store.value(Key(keys.secondName), secondDefault).toString(),
                                       "Right", "R");
    } else {
        device->channels.removeLast();
    }
}

void SaveDevice(QSettings *store, const DirectionKeys &keys, const OrviAudioDevice &device) {
    store->setValue(Key(keys.device), device.name);
    if (!device.channels.isEmpty()) {
        store->setValue(Key(keys.first), device.channels[0].index);
        store->setValue(Key(keys.firstName), device.channels[0].name);
    }
    if (device.channels.size() >= 2) {
        store->setValue(Key(keys.second), device.channels[1].index);
        store->setValue(Key(keys.secondName), device.channels[1].name);
    } else {
        // Left in place, the old keys would make LoadChannels bring back a second channel the
        // device no longer has.
        store->remove(Key(keys.second));
        store->remove(Key(keys.secondName));
    }
}

} // namespace

AudioChoice LoadAudioChoice(const QSettings &store) {
    AudioChoice choice;
    LoadDevice(store, kInputKeys, &choice.input);
    LoadDevice(store, kOutputKeys, &choice.output);
    choice.inputMode = store.value(QStringLiteral("Audio/UseInputsMode"), kStereoMode).toInt();
    choice.outputMode = store.value(QStringLiteral("Audio/UseOutputsMode"), kStereoMode).toInt();
    // The first input channel tells whether channels were ever stored.
    if (store.contains(Key(kInputKeys.first))) {
        // Both directions hang on that one test: without a first input channel, stored output
        // channels are passed over too and the devices keep the channels they were constructed
        // with.
        LoadChannels(store, kInputKeys, false, &choice.input);
        LoadChannels(store, kOutputKeys, true, &choice.output);
    }
    choice.latency = store.value(QStringLiteral("Audio/WasapiLatency"), choice.latency).toInt();
    return choice;
}

void SaveAudioChoice(QSettings *store, const AudioChoice &choice) {
    store->setValue(QStringLiteral("Audio/WasapiLatency"), choice.latency);
    store->setValue(QStringLiteral("Audio/Interface"), choice.driver);
    store->setValue(QStringLiteral("Audio/MonoInput"), choice.monoInput);
    store->setValue(QStringLiteral("Audio/MonoOutput"), choice.monoOutput);
    store->setValue(QStringLiteral("Audio/UseInputsMode"), choice.inputMode);
    store->setValue(QStringLiteral("Audio/UseOutputsMode"), choice.outputMode);
    SaveDevice(store, kInputKeys, choice.input);
    SaveDevice(store, kOutputKeys, choice.output);
}
