#include "tests/settings/AudioDialogFixture.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

void AudioDialogTest::SetUp() {
    SettingsStoreTest::SetUp();
    backend = std::make_shared<orviaudio::VirtualAudioBackend>();
    orviaudio::SetProcessAudioBackend(backend);
    controller = std::make_unique<CLiveLib>(nullptr);
    ControlLiveLib = controller.get();
    SetMessageBoxRunner([this](QMessageBox *box) {
        boxes.push_back({box->windowTitle(), box->text(), box->icon()});
        ++boxesOpen;
        mostBoxesOpen = std::max(mostBoxesOpen, boxesOpen);
        if (whileBoxOpen) {
            whileBoxOpen();
        }
        --boxesOpen;
        return int(QMessageBox::Ok);
    });
}

void AudioDialogTest::TearDown() {
    dialog.reset();
    SetMessageBoxRunner({});
    ControlLiveLib = nullptr;
    controller.reset();
    SettingsStoreTest::TearDown();
}

void AudioDialogTest::AddDevice(const std::string &name, int inputChannels, int outputChannels) {
    orviaudio::VirtualDeviceSetup setup;
    setup.name = name;
    if (inputChannels > 0) {
        setup.inputBuffers = {inputChannels};
    }
    if (outputChannels > 0) {
        setup.outputBuffers = {outputChannels};
    }
    backend->addDevice(setup);
}

void AudioDialogTest::Store(const QString &key, const QVariant &value) {
    inisettings->setValue(key, value);
}

chooseaudioio &AudioDialogTest::MakeDialog() {
    dialog.reset();
    dialog = std::make_unique<chooseaudioio>();
    QObject::connect(dialog.get(), &chooseaudioio::live_cue, &cue, &CueReceiver::on_MicAndCue,
                     Qt::DirectConnection);
    return *dialog;
}

chooseaudioio &AudioDialogTest::ShowDialog() {
    if (!dialog) {
        MakeDialog();
    }
    dialog->show();
    return *dialog;
}

QTreeWidget *AudioDialogTest::List(const char *name) const {
    return dialog->findChild<QTreeWidget *>(QLatin1String(name));
}

QTreeWidgetItem *AudioDialogTest::RowOfEntry(QTreeWidget *list, int entry) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->type() == entry) {
            return list->topLevelItem(i);
        }
    }
    return nullptr;
}

QTreeWidgetItem *AudioDialogTest::RowOfChannel(QTreeWidget *list, int direction,
                                               const QString &device, int channel) const {
    const bool perChannel =
        dialog->findChild<QComboBox *>(direction == 0 ? "UseInputsModes" : "UseOutputsModes")
            ->currentIndex() != kStereoMode;
    const QList<OrviAudioDevice> entries =
        controller->availableDevices(direction, QString(), perChannel);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name == device && !entries[i].channels.isEmpty() &&
            entries[i].channels[0].index == channel) {
            return RowOfEntry(list, i);
        }
    }
    return nullptr;
}

void AudioDialogTest::Choose(QTreeWidget *list, QTreeWidgetItem *row) {
    ASSERT_NE(row, nullptr);
    list->setCurrentItem(row);
}

void AudioDialogTest::ChooseMode(const char *selector, int mode) {
    QComboBox *box = dialog->findChild<QComboBox *>(QLatin1String(selector));
    box->setCurrentIndex(mode);
    emit box->activated(mode);
}

bool AudioDialogTest::Marked(const QTreeWidgetItem *row) const {
    const QImage selected = QIcon(QStringLiteral(":/Selected")).pixmap(24).toImage();
    return row != nullptr && row->icon(0).pixmap(24).toImage() == selected;
}

void AudioDialogTest::Settle() {
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
}
