/*
 * Makes a ring sound that plays the tone built into the program's resources, or returns null with
 * a warning when the tone cannot be opened, so callers must check the pointer.
 */
#include "app/RingSound.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

const char kRingToneResource[] = ":/files/ringtone.wav";

namespace {

class ResourceRingSound : public RingSound {
  public:
    ResourceRingSound() {
        // QSoundEffect takes a URL, QFile a resource path: the prefix turns ":/files/ringtone.wav"
        // into "qrc:/files/ringtone.wav".
        effect_.setSource(QUrl(QStringLiteral("qrc") + QLatin1String(kRingToneResource)));
    }
    // Loading runs in the background; a play asked for meanwhile starts
    // once it is loaded.
    bool exists() const override { return effect_.status() != QSoundEffect::Error; }
    void play() override { effect_.play(); }

  private:
    QSoundEffect effect_;
};

} // namespace

std::unique_ptr<RingSound> MakeResourceRingSound() {
    QFile tone{QLatin1String(kRingToneResource)};
    if (!tone.open(QIODevice::ReadOnly)) {
        qWarning("Cannot read the ring tone %s: the call rings silently", kRingToneResource);
        return nullptr;
    }
    return std::make_unique<ResourceRingSound>();
}
