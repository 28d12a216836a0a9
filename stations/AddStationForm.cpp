// The station editor's form: construction, loading a station into the
// widgets, the fields each protocol uses, and OK.
#include "stations/addstation.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "engine/base/Capabilities.h"
#include "stations/DecimalText.h"
#include "ui_addstation.h"

#include <QKeyEvent>
#include <QSettings>
#include <QSize>

#include <cstring>
#include <initializer_list>

namespace {

// A text field as the record stores it: zero-terminated, and empty when the
// encoded text does not fit.
void StoreText(char (&field)[kStationTextBytes], const QByteArray &bytes) {
    // Clearing the whole field first supplies the terminating zero and removes the rest of a
    // longer earlier text. The strict comparison keeps one byte for that zero. Text that is too
    // long is not cut, as a cut could fall inside a UTF-8 character.
    std::memset(field, 0, kStationTextBytes);
    if (bytes.size() < static_cast<int>(kStationTextBytes)) {
        std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

QString Utf8Field(const char (&field)[kStationTextBytes]) {
    // strnlen stops at the end of the field, so a record without a terminating zero is not read
    // beyond it.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, kStationTextBytes)));
}

// Server, STUN server, user and password hold Latin-1: read back as such,
// every byte returns unchanged at OK.
QString Latin1Field(const char (&field)[kStationTextBytes]) {
    return QString::fromLatin1(field, static_cast<int>(strnlen(field, kStationTextBytes)));
}

// A jitter half typed by the user: kept only from 0 to 9999 ms.
bool JitterInRange(int ms) { return ms >= 0 && ms <= 9999; }

} // namespace

int ListNumber(const QString &text) { return AtoiValue(text.toLatin1().toStdString()); }

addstation::addstation(QWidget *parent) : QDialog(parent), ui(new Ui::addstation) {
    ui->setupUi(this); // connects the slots by object name
    geometry = frameGeometry();
    if (inisettings != nullptr) {
        geometry = inisettings->value("Geometry/EditStation", geometry).toRect();
    }
    // The defaults must stand before the lists are filled, because the slots are already connected
    // and filling a list runs them on this profile.
    std::memset(&profile, 0, sizeof profile);
    profile.channels = 1;
    profile.protocol = 32;
    profile.jitter = 100;
    profile.bitrate = 64000;
    std::strcpy(profile.name, "Untitled");
    profile.sampleRate = 48000;

    // The first item added becomes current by itself and runs on_Protocol_currentIndexChanged, so
    // from here profile.protocol holds the first listed protocol instead of the value set above.
    FillProtocols();
    ui->AnswerFormat->addItem(tr("Force format"));
    ui->AnswerFormat->addItem(tr("Follow caller"));
    ui->AnswerFormat->setCurrentIndex(0);
    FillFormats();
    ResetSamplerates();
    ResetBitrates();

    ui->autorecord->hide(); // it only carries the flag through the dialog
    for (QWidget *w : VideoWidgets()) {
        w->hide();
    }
    grabGesture(Qt::TapAndHoldGesture);
}

addstation::~addstation() { delete ui; }

void addstation::FillProtocols() {
    // The table ends with an entry whose id is -1; a null table leaves the list empty. The id
    // travels as item data, so the order of the list carries no meaning.
    for (const ProtocolEntry *p = GetProtocols(31); p != nullptr && p->id != -1; ++p) {
        ui->Protocol->addItem(QString::fromUtf8(p->name), p->id);
    }
    ui->Protocol->setCurrentIndex(0);
}

void addstation::ActionIsAdd(StationProfile *station) {
    setWindowTitle(tr("Add a station"));
    editMode = 0;
    // The given station serves as a template and is itself not changed. The copy has to come
    // first, since the lines after it remove what a new station must not inherit, such as the
    // name, the folder and secureSeed.
    profile = *station;
    std::memset(profile.name, 0, sizeof profile.name);
    std::memset(profile.folder, 0, sizeof profile.folder);
    std::memset(profile.secureSeed, 0, sizeof profile.secureSeed);
    profile.videoFramerate = 0;
    profile.locked = 0;
    profile.videoHeight = 0;
    profile.videoWidth = 0;
    profile.videoBitrate = 2000;
    profile.videoFFInterval = 500;
    update(true);
}

void addstation::ActionIsEdit(StationProfile *station, int phonebook, int entry) {
    setWindowTitle(tr("Edit station"));
    editMode = 1;
    // Kept so that OK can tell the receiver which entry to replace; a station being added is
    // reported with -1 instead.
    editEntry = entry;
    editPhonebook = phonebook;
    profile = *station;
    update(true);
}

// With reload the widgets are filled from the profile. Without it only the lists and fields that
// depend on protocol and codec are renewed, so texts the user has typed survive a change of
// protocol. Setting a widget here can run its slot, which may call this method again with false.
void addstation::update(bool reload) {
    if (reload) {
        if (const EncoderCapabilities *entry = EntryOf(profile.encoder)) {
            checkFollow(entry);
            const QString name = QString::fromUtf8(entry->longname);
            // Called directly because setCurrentIndex emits nothing when the format is already
            // current, and the lists that depend on the codec would then still belong to the
            // previous station.
            on_Format_currentIndexChanged(name);
            for (int i = 0; i < ui->Format->count(); ++i) {
                if (ui->Format->itemText(i) == name) {
                    ui->Format->setCurrentIndex(i);
                }
            }
        } else {
            // No codec this program knows: the rate lists must not go on
            // offering the previous station's rates, which OK would store.
            ResetSamplerates();
            ResetBitrates();
        }
        ui->Stereo->setChecked(profile.channels != 1);
        ui->StreamCloning->setChecked(profile.streamCloning != 0);
        ui->ClearMode->setChecked(profile.clearMode != 0);
        ui->Name->setText(Utf8Field(profile.name));
        ui->Server->setText(Latin1Field(profile.server));
        ui->Stun->setText(Latin1Field(profile.stunServer));
        ui->Title->setText(Utf8Field(profile.streamTitle));
        ui->Description->setText(Utf8Field(profile.description));
        ui->Mount->setText(Utf8Field(profile.mount));
        ui->Password->setText(Latin1Field(profile.password));
        ui->User->setText(Latin1Field(profile.user));
        // Any stored value other than 0 selects the second item.
        ui->AnswerFormat->setCurrentIndex(profile.answerMode != 0 ? 1 : 0);
        defaultUser =
            Latin1Field(profile.user).compare(QLatin1String("Default user"), Qt::CaseInsensitive) ==
            0;
        // A change of the box runs its slot, which puts the translated default text into the user
        // field. The record itself holds the fixed text "Default user", so a station is recognized
        // in whatever language the program runs.
        ui->UseDefaultUser->setChecked(defaultUser);
        // One 32-bit value holds both numbers, the base in the lower half and the range in the
        // upper. 100 ms and 50 ms are stored as 50 * 65536 + 100 = 3276900 and shown again as 100
        // and 50.
        ui->Jitterbuffer->setText(QString::number(profile.jitter & 0xFFFFu));
        ui->dynjitterbuffer->setText(QString::number(static_cast<int16_t>(profile.jitter >> 16)));
        const int protocolItem = ui->Protocol->findData(profile.protocol);
        // A protocol missing from the list leaves the selection where it was, and profile.protocol
        // keeps the station's value.
        if (protocolItem >= 0) {
            ui->Protocol->setCurrentIndex(protocolItem);
        }
        ui->pushtotalk->setChecked(profile.pushToTalk != 0);
    }
    updateframes();
    EnableDisableProtocolFields();
    ResetVideoResolutions();
    ResetVideoBitrates();
    ResetFullFrameInterval();
    ResetVideoFramerates();
    // The record counts from 1 and the list from 0: 3 selects item 2, and OK stores 2 + 1. A
    // stored 0 is shown as the first item.
    ui->frames->setCurrentIndex(profile.frames == 0 ? 0 : profile.frames - 1);
    ui->autorecord->setChecked(profile.autoRecord != 0);
}

// Derives the visible fields from profile.protocol and defaultUser, and for some protocols also
// sets codec and rates in the profile. Callers must set those two first and renew the rate lists
// afterwards. CopyFormIntoProfile later reads the hidden state, so what is hidden here also
// decides what is stored.
void addstation::EnableDisableProtocolFields() {
    ui->User->setEnabled(true);
    ui->checkVideoOn->show();
    ui->StreamCloning->hide();
    ui->ClearMode->hide();

    // Which widget groups each protocol shows (S) or hides (H); = leaves a
    // group as it is. For the codec row, A shows it for a station without
    // encoding and gives it AAC-LC; B gives AAC-HE with only the Stereo box.
    static const struct {
        std::initializer_list<int> protocols;
        const char *groups; // one letter per group of the list below
    } kProtocols[] = {
        {{0}, "SASSHSSSHHH"},      {{2}, "SASSHHSSHHH"},          {{32, 38}, "SASHHHHHHHS"},
        {{40, 41}, "SASHHHHHHHH"}, {{34}, "SASHSSSHHSS"},         {{39}, "SASHSSSHHSH"},
        {{35}, "HHSHHHHHHHH"},     {{36, 42, 43}, "SAHHHHHHHHH"}, {{37}, "HBHHHHHHHHS"},
    };
    // Used for a protocol the table does not list: nine groups stay as they are and the last two
    // are hidden. Each string needs exactly one letter per group, as the loop below reads eleven
    // of them.
    const char *groups = "=========HH";
    for (const auto &column : kProtocols) {
        for (const int protocol : column.protocols) {
            if (protocol == profile.protocol) {
                groups = column.groups;
            }
        }
    }
    const QList<QWidget *> codecRow = CodecRowWidgets();
    const QList<QWidget *> widgetGroups[] = {
        {ui->Format, ui->label_format},
        codecRow,
        {ui->Jitterbuffer, ui->label_jitterbuffer, ui->dynjitterbuffer, ui->label_dynjitterbuffer},
        {ui->Title, ui->label_title},
        {ui->Stun, ui->label_stun},
        {ui->User, ui->label_user, ui->UseDefaultUser},
        {ui->Password, ui->label_password},
        {ui->Mount, ui->label_mount, ui->Description, ui->label_description},
        {ui->AnswerFormat, ui->label_answerformat},
        {ui->StreamCloning, ui->ClearMode},
        {ui->pushtotalk},
    };
    // For protocol 32, "SASHHHHHHHS" shows the format, the jitter fields and push-to-talk and
    // hides the rest. A, B and = change nothing in this loop; the codec row's two special letters
    // are dealt with after it.
    for (int g = 0; g < 11; ++g) {
        if (groups[g] == 'S' || groups[g] == 'H') {
            for (QWidget *w : widgetGroups[g]) {
                w->setVisible(groups[g] == 'S');
            }
        }
    }
    // Matters after protocol 35, which sets encoder 27 and hides the codec row. Changing from
    // there to 32 brings the row back with encoder 22 at 64000 and 48000; a station with another
    // encoder keeps its own values.
    if (groups[1] == 'A' && profile.encoder == 27) {
        profile.encoder = 22;
        profile.bitrate = 64000;
        profile.sampleRate = 48000;
        for (QWidget *w : codecRow) {
            w->show();
        }
    } else if (groups[1] == 'B') {
        // Set on every call, whatever codec the station had before, because the format list is
        // hidden for this protocol and offers no other choice.
        profile.encoder = 3;
        profile.bitrate = 48000;
        profile.sampleRate = 48000;
        for (QWidget *w : codecRow) {
            w->setVisible(w == ui->Stereo);
        }
    }
    if (profile.protocol == 35) {
        profile.encoder = 27;
    }

    // Has to come last, since the table may just have shown the password again. With the default
    // user the name remains visible but locked, and no password is asked for.
    if (!ui->User->isHidden() && defaultUser) {
        ui->User->setEnabled(false);
        ui->Password->hide();
        ui->label_password->hide();
    }
}

void addstation::on_Protocol_currentIndexChanged(QString) {
    // The order counts: the field rules read the new protocol and may replace the encoder, and
    // only then can the rate lists be built for it. The final update(false) leaves typed texts
    // alone.
    profile.protocol = ui->Protocol->currentData().toInt();
    EnableDisableProtocolFields();
    ResetSamplerates();
    ResetBitrates();
    update(false);
    raise();
}

void addstation::EnableOk() {
    ui->OK->setEnabled(!ui->Name->text().isEmpty() && !ui->Server->text().isEmpty());
}

void addstation::on_Name_textChanged(QString) { EnableOk(); }

void addstation::on_Server_textChanged(QString) { EnableOk(); }

void addstation::on_UseDefaultUser_stateChanged(int) {
    // Built from the translated labels, so the comparison below works only against the text in the
    // present language.
    const QString defaultText = ui->UseDefaultUser->text() + " " + ui->label_user->text();
    if (ui->UseDefaultUser->isChecked()) {
        ui->User->setText(defaultText);
        defaultUser = true;
    } else {
        defaultUser = false;
        // Only the automatic text is removed; a name that differs from it stays when the box is
        // cleared.
        if (ui->User->text() == defaultText) {
            ui->User->clear();
        }
        setFocus();
    }
    // defaultUser has just changed, and the locked name and hidden password depend on it.
    EnableDisableProtocolFields();
}

void addstation::on_AnswerFormat_activated(QString) { raise(); }

void addstation::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    EnableOk();
    update(true);
    AdjustWindowPosition(this, &geometry);
    ui->Name->clear();
    ui->Name->setFocus();
    raise();
}

void addstation::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    // Kept in the member as well as in the settings, because showEvent passes the member to
    // AdjustWindowPosition at the next showing.
    geometry = frameGeometry();
    if (inisettings != nullptr) {
        inisettings->setValue("Geometry/EditStation", geometry);
    }
}

void addstation::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

void addstation::on_Cancel_clicked() { emit hideme(); }

void addstation::on_OK_clicked() {
    ui->label_protocol->setFocus(); // ends an edit in progress
    // Repeats EnableOk's condition as a guard: without a name or a server the dialog closes and
    // reports no station.
    if (ui->Name->text().isEmpty() || ui->Server->text().isEmpty()) {
        emit hideme();
        return;
    }
    CopyFormIntoProfile();
    emit AddLocalStation(profile, editPhonebook, editMode == 1 ? editEntry : -1);
    emit hideme();
}

void addstation::CopyFormIntoProfile() {
    StoreText(profile.name, ui->Name->text().toUtf8());
    StoreText(profile.server, ui->Server->text().toLatin1());
    StoreText(profile.stunServer, ui->Stun->text().toLatin1());
    StoreText(profile.streamTitle, ui->Title->text().toUtf8());
    StoreText(profile.description, ui->Description->text().toUtf8());
    StoreText(profile.mount, ui->Mount->text().toUtf8());
    // Stores the fixed text rather than the translated one in the field, which update() looks for
    // when the station is loaded again.
    StoreText(profile.user, defaultUser ? QByteArray("Default user") : ui->User->text().toLatin1());
    StoreText(profile.password, ui->Password->text().toLatin1());

    const int baseMs = ListNumber(ui->Jitterbuffer->text());
    if (JitterInRange(baseMs)) {
        // Overwrites the whole value, so the base must be handled before the range: 100 gives 100
        // with an empty upper half, and a range of 50 then fills that half without touching the
        // base.
        profile.jitter = static_cast<uint32_t>(baseMs);
    }
    const int rangeMs = ListNumber(ui->dynjitterbuffer->text());
    if (JitterInRange(rangeMs)) {
        profile.jitter = (profile.jitter & 0xFFFFu) | (static_cast<uint32_t>(rangeMs) << 16);
    }
    // A hidden box stores 0 even if it is still checked, so a setting made under one protocol is
    // not carried into another that lacks it. isHidden() looks at the widget's own state and not
    // at the dialog's.
    profile.streamCloning = !ui->StreamCloning->isHidden() && ui->StreamCloning->isChecked();
    profile.clearMode = !ui->ClearMode->isHidden() && ui->ClearMode->isChecked();
    profile.bitrate = ListNumber(ui->Bitrate->currentText());
    profile.sampleRate = ListNumber(ui->Samplerate->currentText());
    // 0 is stored only when the list is shown and stands on its first item; a hidden list gives
    // 255 whatever its index.
    profile.answerMode =
        !ui->AnswerFormat->isHidden() && ui->AnswerFormat->currentIndex() == 0 ? 0 : 255;
    profile.autoRecord = ui->autorecord->isChecked();
    profile.frames = static_cast<uint8_t>(ui->frames->currentIndex() + 1);
    profile.pushToTalk = !ui->pushtotalk->isHidden() && ui->pushtotalk->isChecked();

    auto storeData = [](QComboBox *list, int32_t *field) {
        // A list without a current item leaves the profile's earlier value in place instead of
        // storing 0.
        if (list->currentIndex() >= 0) {
            *field = list->currentData().toInt();
        }
    };
    storeData(ui->videoBitrate, &profile.videoBitrate);
    storeData(ui->videoFramerate, &profile.videoFramerate);
    storeData(ui->videoFullframe, &profile.videoFFInterval);
    // Cleared first, so that a station with video switched off, or without a chosen resolution, is
    // stored as 0 by 0 and not with its former size.
    profile.videoWidth = 0;
    profile.videoHeight = 0;
    if (ui->checkVideoOn->isChecked() && ui->videoResolution->currentIndex() >= 0) {
        const QSize size = ui->videoResolution->currentData().toSize();
        profile.videoWidth = static_cast<int16_t>(size.width());
        profile.videoHeight = static_cast<int16_t>(size.height());
    }
}
