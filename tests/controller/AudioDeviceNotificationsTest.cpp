// Device-list changes reach a receiver on the GUI thread, queued.
#include "controller/AudioDeviceNotifications.h"

#include "platform/audio/VirtualAudioBackend.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Receiver : public QObject {
    Q_OBJECT
  public slots:
    void Changed(wchar_t *device, QString name, uint state) {
        ++calls;
        lastDevice = device;
        lastName = name;
        lastState = state;
        onOwnThread = QThread::currentThread() == thread();
    }

  public:
    int calls = 0;
    wchar_t *lastDevice = reinterpret_cast<wchar_t *>(1);
    QString lastName = QStringLiteral("unset");
    uint lastState = 99;
    bool onOwnThread = false;
};

TEST(AudioDeviceNotifications, ATriggeredChangeArrivesOnceQueuedOnTheGuiThread) {
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    orviaudio::VirtualAudioBackend backend;
    auto notifications = std::make_unique<AudioDeviceNotifications>(&backend);
    Receiver receiver;
    // The dialog connects by the signal's text; queued delivery needs its
    // argument types registered.
    ASSERT_TRUE(QObject::connect(notifications.get(),
                                 SIGNAL(DeviceChanged(wchar_t *, QString, uint)), &receiver,
                                 SLOT(Changed(wchar_t *, QString, uint))));

    orviaudio::VirtualDeviceSetup usb;
    usb.name = "USB Mic";
    usb.inputBuffers = {1};
    backend.addDevice(usb); // the listener has run on another thread when this returns
    EXPECT_EQ(receiver.calls, 0) << "delivered queued, not directly";
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.lastDevice, nullptr);
    EXPECT_TRUE(receiver.lastName.isEmpty());
    EXPECT_EQ(receiver.lastState, 0u);
    EXPECT_TRUE(receiver.onOwnThread);

    notifications.reset();
    backend.removeDevice("USB Mic");
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.calls, 1) << "nothing after the notifier is gone";
}

} // namespace

#include "AudioDeviceNotificationsTest.moc"
