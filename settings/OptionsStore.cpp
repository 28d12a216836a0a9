// The dialog's share of the settings store: which key holds which member,
// the loading at construction and the saving on OK.
#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "ui_Options.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

// Who reads and writes a key here. Keys read only have their writer
// elsewhere (the remote configuration, the server list); keys written only
// start from the member's value whatever the store holds.
enum class Kept { LoadedAndSaved, LoadedOnly, SavedOnly };

// Both tests work by exclusion: LoadedAndSaved passes IsLoaded and IsSaved alike, and so would a
// value added to Kept, until it is excluded here.
bool IsLoaded(Kept kept) { return kept != Kept::SavedOnly; }
bool IsSaved(Kept kept) { return kept != Kept::LoadedOnly; }

// A key's default is the member's starting value.
template <typename Value> struct Setting {
    // The key is the name in the store itself. After a rename, the value kept under the old key is
    // no longer found and the member's starting value stands in for it.
    const char *key;
    // A pointer to a member, not to an object: the table is one constant for the class, and the
    // loops apply it to the dialog at hand with this->*.
    Value Options::*member;
    Kept kept;
};

// LoadSettings and WriteSettings both walk this table, so one row covers both directions and the
// key cannot differ between them. A text that also has a field in the form needs a row in
// kTextFields as well, or OK would store the old member again.
const Setting<QString> kTexts[] = {
    {"Options/pbURL", &Options::m_pbURL, Kept::LoadedAndSaved},
    {"Options/DefaultRecordingFolder", &Options::m_DefaultRecordingFolder, Kept::LoadedAndSaved},
    {"Options/CFNumber", &Options::m_CFNumber, Kept::LoadedAndSaved},
    {"Options/CFNumberOff", &Options::m_CFNumberOff, Kept::LoadedAndSaved},
    {"Options/AudioInputPreset", &Options::m_AudioInputPreset, Kept::LoadedAndSaved},
    {"Options/ConfigLoaded", &Options::m_ConfigLoaded, Kept::LoadedOnly},
    {"Options/Reporter", &Options::m_Reporter, Kept::LoadedAndSaved},
    {"Options/Organisation", &Options::m_Organisation, Kept::LoadedAndSaved},
    {"Options/DefaultSipServer", &Options::m_DefaultSipServer, Kept::LoadedAndSaved},
    {"Options/SipDisplayname", &Options::m_SipDisplayname, Kept::LoadedAndSaved},
    {"Options/OrviDisplayname", &Options::m_OrviDisplayname, Kept::LoadedAndSaved},
    {"Options/Ember/Name", &Options::m_EmberName, Kept::SavedOnly},
    {"Upload/URL", &Options::m_UploadURL, Kept::LoadedAndSaved},
    {"Upload/FTP/Organisation", &Options::m_FTPOrganisation, Kept::LoadedAndSaved},
    {"Upload/FTP/Country", &Options::m_FTPCountry, Kept::LoadedAndSaved},
    {"Upload/FTP/Reporter", &Options::m_FTPReporter, Kept::LoadedAndSaved},
    {"Upload/FTP/URL", &Options::m_FTPURL, Kept::LoadedOnly},
    {"Upload/FTP/Directory", &Options::m_FTPDirectory, Kept::LoadedOnly},
    {"Upload/DIRA/URL", &Options::m_DIRAURL, Kept::LoadedAndSaved},
    {"Upload/DIRA/author", &Options::m_DIRAAuthor, Kept::LoadedAndSaved},
    {"Upload/DIRA/organisation", &Options::m_DIRAOrganisation, Kept::LoadedAndSaved},
    {"Upload/STORY/Cloud", &Options::m_STORYCloud, Kept::LoadedAndSaved},
    {"Upload/STORY/Author", &Options::m_STORYAuthor, Kept::LoadedAndSaved},
    {"Upload/STORY/Organisation", &Options::m_STORYOrganisation, Kept::LoadedAndSaved},
};

// Scrambled in the store, plain in the member. The three pairs that had
// plain keys before are loaded by MovePlainCredentials.
const Setting<QString> kCredentials[] = {
    {"Options/eDefaultUser", &Options::m_DefaultUser, Kept::SavedOnly},
    {"Options/eDefaultPassword", &Options::m_DefaultPassword, Kept::SavedOnly},
    {"Upload/euser", &Options::m_UploadUser, Kept::SavedOnly},
    {"Upload/epassword", &Options::m_UploadPassword, Kept::SavedOnly},
    {"Options/epbUser", &Options::m_pbUser, Kept::SavedOnly},
    {"Options/epbPassword", &Options::m_pbPassword, Kept::SavedOnly},
    {"Options/eDefaultOrviUser", &Options::m_DefaultOrviUser, Kept::LoadedAndSaved},
    {"Options/eDefaultOrviPassword", &Options::m_DefaultOrviPassword, Kept::LoadedAndSaved},
    {"Upload/DIRA/user", &Options::m_DIRAUser, Kept::LoadedAndSaved},
    {"Upload/DIRA/password", &Options::m_DIRAPassword, Kept::LoadedAndSaved},
    {"Upload/FTP/User", &Options::m_FTPUser, Kept::LoadedOnly},
    {"Upload/FTP/Password", &Options::m_FTPPassword, Kept::LoadedOnly},
};

// Switches whose member is a bool. Those kept as 0 or 1 in an int, such as m_EnableIPV6 and
// m_STORYOutput, stand in kNumbers instead, because the member pointer's type must match the
// table's.
const Setting<bool> kFlags[] = {
    {"Options/pbAutoLoad", &Options::m_pbAutoLoad, Kept::LoadedAndSaved},
    {"Options/AutoCheckUpdates", &Options::m_AutoCheckUpdates, Kept::LoadedAndSaved},
    {"Options/AutoConnectAtStartup", &Options::m_AutoConnectAtStartup, Kept::SavedOnly},
    {"Options/AutoCallForward", &Options::m_AutoCallForward, Kept::LoadedAndSaved},
    {"Options/AutoLoadRecording", &Options::m_AutoLoadRecording, Kept::LoadedAndSaved},
    {"Options/AutoPlayFile", &Options::m_AutoPlayFile, Kept::LoadedAndSaved},
    {"Options/MicFaderAsLevel", &Options::m_MicFaderAsLevel, Kept::LoadedAndSaved},
    {"Options/MicSliderLock", &Options::m_MicSliderLock, Kept::LoadedAndSaved},
    {"Options/MicMuteNotCue", &Options::m_MicMuteNotCue, Kept::LoadedAndSaved},
    {"Options/ButtonGuard", &Options::m_ButtonGuard, Kept::LoadedAndSaved},
    {"Options/ShowConnectionQuality", &Options::m_ShowConnectionQuality, Kept::LoadedAndSaved},
    {"Options/ShowClock", &Options::m_ShowClock, Kept::LoadedAndSaved},
    {"Options/ShowStatusLight", &Options::m_ShowStatusLight, Kept::SavedOnly},
    {"Options/KeepScreenOn", &Options::m_KeepScreenOn, Kept::LoadedAndSaved},
    {"Options/XTalkCompensation", &Options::m_XTalkCompensation, Kept::LoadedAndSaved},
    {"Options/AFT", &Options::m_AFT, Kept::SavedOnly},
    {"Options/FT", &Options::m_FT, Kept::SavedOnly},
    {"Options/STORY", &Options::m_STORY, Kept::SavedOnly},
    // Read and then switched off at every start: never loaded in effect.
    {"Options/AutoAnswer", &Options::m_AutoAnswer, Kept::SavedOnly},
    {"Options/Ember/NameAsTitle", &Options::m_EmberNameAsTitle, Kept::SavedOnly},
    {"Options/Ember/NameAsTag", &Options::m_EmberNameAsTag, Kept::SavedOnly},
    {"Upload/FTP/On", &Options::m_FTP, Kept::SavedOnly},
    {"Upload/DIRA/On", &Options::m_DIRA, Kept::SavedOnly},
};

// The values are loaded as they stand in the store. LoadSettings bounds the fade type and the RTP
// port only after its loops, so a new number with a limited range needs its own step there.
const Setting<int> kNumbers[] = {
    {"Options/LanguageSet", &Options::m_LanguageSet, Kept::LoadedAndSaved},
    {"Options/FadeType", &Options::m_FadeType, Kept::LoadedAndSaved},
    {"Options/LoggingLevel", &Options::m_LoggingLevel, Kept::SavedOnly},
    {"Options/LoggingDays", &Options::m_LoggingDays, Kept::SavedOnly},
    {"Options/ReturnStreamRecording", &Options::m_ReturnStreamRecording, Kept::LoadedAndSaved},
    {"Options/Nic", &Options::m_Nic, Kept::LoadedAndSaved},
    {"Options/RTPPort", &Options::m_RTPPort, Kept::LoadedAndSaved},
    {"Options/EnableIPV6", &Options::m_EnableIPV6, Kept::LoadedAndSaved},
    {"Options/SipTransport", &Options::m_SipTransport, Kept::LoadedOnly},
    {"Options/SipSessiontimer", &Options::m_SipSessiontimer, Kept::LoadedOnly},
    {"Options/SipDscp", &Options::m_SipDscp, Kept::LoadedOnly},
    {"Options/RtpDscp", &Options::m_RtpDscp, Kept::LoadedOnly},
    {"Options/RtpTimeOut", &Options::m_RtpTimeOut, Kept::LoadedAndSaved},
    {"Options/SIP/ExtraIDOn", &Options::m_ExtraIDOn, Kept::SavedOnly},
    {"Options/Ember/Port", &Options::m_EmberPort, Kept::SavedOnly},
    {"Options/Ember/GroupTag", &Options::m_EmberGroupTag, Kept::SavedOnly},
    {"Upload/STORY/Output", &Options::m_STORYOutput, Kept::LoadedAndSaved},
};

// Credentials that older versions kept in plain keys.
struct PlainCredentials {
    // The plain keys are only looked up, read and removed; the scrambled keys below are the ones
    // written. They must match the keys kCredentials has for the same members, since WriteSettings
    // saves through that table.
    const char *plainUserKey;
    const char *plainPasswordKey;
    const char *userKey;
    const char *passwordKey;
    QString Options::*user;
    QString Options::*password;
};

// Each member named here is marked SavedOnly in kCredentials. Were it loaded there too, it would
// be set by two methods and the result would depend on which ran last.
const PlainCredentials kPlainCredentials[] = {
    {"Options/DefaultUser", "Options/DefaultPassword", "Options/eDefaultUser",
     "Options/eDefaultPassword", &Options::m_DefaultUser, &Options::m_DefaultPassword},
    {"Upload/user", "Upload/password", "Upload/euser", "Upload/epassword", &Options::m_UploadUser,
     &Options::m_UploadPassword},
    {"Options/pbUser", "Options/pbPassword", "Options/epbUser", "Options/epbPassword",
     &Options::m_pbUser, &Options::m_pbPassword},
};

// No member holds this key's value, so it is in none of the tables; TakeForm removes it when the
// phone book's address changes.
const char kLastPhonebookUrlKey[] = "Last phonebook URL";

// Used both for a stored port and for a typed one, so an unusable number ends as the same port
// either way.
constexpr int kDefaultRtpPort = 5004;
constexpr int kHighestPort = 65535;
// The fade type is also the index of the current item in editFadeType, so this limit has to move
// along when choices are added there.
constexpr int kHighestFadeType = 2;

// Ports outside 1..65535 would reach the sockets as another port.
int UsablePortOr(int port, int fallback) {
    // Both ends are included: 1 and 65535 pass, while 0 and 65536 give the fallback. Cut to 16
    // bits, 70000 would have become 4464. Text that is no number arrives here as 0 and so takes
    // the fallback too.
    return port >= 1 && port <= kHighestPort ? port : fallback;
}

QString StoredText(const char *key, const QString &fallback) {
    // The fallback counts only when the key is absent. A text stored empty comes back empty, so a
    // field the user has cleared stays cleared.
    return inisettings->value(QLatin1String(key), fallback).toString();
}

// Without the key, decrypt is given an empty text. Unlike the plain texts, a credential therefore
// does not fall back on its member's starting value.
QString StoredCredential(const char *key) { return Options::decrypt(StoredText(key, QString())); }

// The QVariant parameter lets one function take the texts, flags and numbers of all the tables.
void Store(const char *key, const QVariant &value) {
    inisettings->setValue(QLatin1String(key), value);
}

} // namespace

// The tables are read first and the corrections come after, since a loop running later would
// overwrite a corrected member with the raw stored value.
void Options::LoadSettings() {
    for (const Setting<QString> &text : kTexts) {
        if (IsLoaded(text.kept)) {
            // The member selection text.member binds tighter than ->*, so no parentheses are
            // needed. The member is passed as its own fallback: a missing key leaves it as it was.
            this->*text.member = StoredText(text.key, this->*text.member);
        }
    }
    for (const Setting<QString> &credential : kCredentials) {
        if (IsLoaded(credential.kept)) {
            // Reached only for credentials that never had a plain key in kPlainCredentials; the
            // others are filled by MovePlainCredentials.
            this->*credential.member = StoredCredential(credential.key);
        }
    }
    for (const Setting<bool> &flag : kFlags) {
        if (IsLoaded(flag.kept)) {
            this->*flag.member =
                inisettings->value(QLatin1String(flag.key), this->*flag.member).toBool();
        }
    }
    for (const Setting<int> &number : kNumbers) {
        if (IsLoaded(number.kept)) {
            // A stored text that is no number turns into 0, not into the member's starting value.
            // For the RTP port, 0 is then replaced by 5004 below.
            this->*number.member =
                inisettings->value(QLatin1String(number.key), this->*number.member).toInt();
        }
    }

    // A stored 5 becomes 2, while 0, 1 and 2 stay as they are.
    m_FadeType = qMin(m_FadeType, kHighestFadeType);
    // Loading recordings for playing excludes playing a loaded file at once.
    if (m_AutoLoadRecording) {
        // Has to follow the loop over kFlags, which loads both switches. When both are stored as
        // on, loading recordings wins.
        m_AutoPlayFile = false;
    }
    // An empty path or a single character, such as a lone "/", counts as no folder chosen. The
    // form does not make this check, so a folder cleared there is stored empty and replaced by the
    // music folder at the next loading.
    if (m_DefaultRecordingFolder.size() <= 1) {
        m_DefaultRecordingFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    }
    m_RTPPort = UsablePortOr(m_RTPPort, kDefaultRtpPort);
}

// A plain user key moves both plain keys of its pair to the scrambled ones.
// A plain password left without its user is taken when no scrambled password
// is stored, and removed in any case: no credential stays readable.
void Options::MovePlainCredentials() {
    for (const PlainCredentials &pair : kPlainCredentials) {
        const QLatin1String plainUserKey(pair.plainUserKey);
        const QLatin1String plainPasswordKey(pair.plainPasswordKey);
        // The key's presence decides, not its content: a plain user stored as an empty text still
        // moves the pair.
        if (inisettings->contains(plainUserKey)) {
            this->*pair.user = StoredText(pair.plainUserKey, QString());
            // When only the plain user exists, the password becomes empty and is stored that way
            // below, replacing any scrambled password already there. The pair is taken whole,
            // never mixed from both sources.
            this->*pair.password = StoredText(pair.plainPasswordKey, QString());
            Store(pair.userKey, encrypt(this->*pair.user));
            Store(pair.passwordKey, encrypt(this->*pair.password));
            // Removed only after the scrambled values are set, so at no point in this sequence is
            // the credential missing from both places. With the plain user key gone, the next
            // start takes the path below.
            inisettings->remove(plainUserKey);
            inisettings->remove(plainPasswordKey);
            // The members already hold the plain texts, so reading the scrambled keys back would
            // add nothing.
            continue;
        }
        // The usual path once a pair has moved. It also serves a new store, where neither form of
        // the keys exists.
        this->*pair.user = StoredCredential(pair.userKey);
        this->*pair.password = StoredCredential(pair.passwordKey);
        if (!inisettings->contains(plainPasswordKey)) {
            continue;
        }
        // What counts is the decrypted text, so a scrambled key that yields an empty password is
        // treated like a missing one. A plain password left behind then fills the gap; otherwise
        // the scrambled one is kept and the plain one is only dropped.
        if ((this->*pair.password).isEmpty()) {
            this->*pair.password = StoredText(pair.plainPasswordKey, QString());
            Store(pair.passwordKey, encrypt(this->*pair.password));
        }
        inisettings->remove(plainPasswordKey);
    }
}

// The form goes into the members, the members go into the store, and only then are the signals
// sent. Cancel needs no counterpart, since the members stay untouched until here and showEvent
// fills the form from them.
void Options::on_OK_clicked() {
    // Has to be read before TakeForm replaces the member with the state of the box; afterwards the
    // change from off to on could not be seen.
    const bool checkedUpdatesBefore = m_AutoCheckUpdates;
    m_ExtraIDOn = ui->extra_id_on->isChecked() ? 1 : 0;
    m_Presence = ui->presence->isChecked();
    // The reverse of what showEvent does: the first item stands for 5, which is
    // kLastConnectedStations there, and every other index gives 0. The two places must agree, or
    // the choice would change at the next showing.
    m_PresenceMax = ui->presencemax->currentIndex() == 0 ? 5 : 0;
    getFTPServers();
    saveSIPIdentities();
    // Must come before WriteSettings, which stores the members and would otherwise save the values
    // from before the edit.
    TakeForm();
    WriteSettings();
    // Switching automatic checks on checks at once.
    if (!checkedUpdatesBefore && m_AutoCheckUpdates) {
        // Sent only on the change from off to on. Pressing OK with the box already ticked starts
        // no further check.
        emit CheckForUpdates();
    }
    raise();
    // Comes after TakeForm and WriteSettings, so a receiver finds the new values in the members
    // and in the settings object alike.
    emit NewOptions();
    emit hideme();
}

namespace {

// Ties a widget of the form to the member it fills. Two classes called Options meet here:
// Ui::Options holds the widgets, Options is the dialog.
template <typename Field, typename Value> struct FormField {
    // A pointer to a member that is itself a pointer, so ui->*field.widget yields the widget's
    // address, ready for ->text() or ->isChecked().
    Field *Ui::Options::*widget;
    Value Options::*member;
};

// Only fields whose text goes into a member unchanged. pbURL is compared with its old value first,
// the two ports are converted and checked, and the three story transfer fields have no member;
// these are handled on their own in TakeForm and WriteSettings.
const FormField<QLineEdit, QString> kTextFields[] = {
    {&Ui::Options::pbuser, &Options::m_pbUser},
    {&Ui::Options::pbpassword, &Options::m_pbPassword},
    {&Ui::Options::recordinglocation, &Options::m_DefaultRecordingFolder},
    {&Ui::Options::number, &Options::m_CFNumber},
    {&Ui::Options::numberoff, &Options::m_CFNumberOff},
    {&Ui::Options::reporter, &Options::m_Reporter},
    {&Ui::Options::organisation, &Options::m_Organisation},
    {&Ui::Options::sipserveredit, &Options::m_DefaultSipServer},
    {&Ui::Options::User, &Options::m_DefaultUser},
    {&Ui::Options::Password, &Options::m_DefaultPassword},
    {&Ui::Options::sipdisplayname, &Options::m_SipDisplayname},
    {&Ui::Options::orvi_user, &Options::m_DefaultOrviUser},
    {&Ui::Options::orvi_password, &Options::m_DefaultOrviPassword},
    {&Ui::Options::orvi_name, &Options::m_OrviDisplayname},
    {&Ui::Options::embername, &Options::m_EmberName},
    {&Ui::Options::uploadURL, &Options::m_UploadURL},
    {&Ui::Options::uploadUser, &Options::m_UploadUser},
    {&Ui::Options::uploadPassword, &Options::m_UploadPassword},
    {&Ui::Options::FTP_organisation, &Options::m_FTPOrganisation},
    {&Ui::Options::FTP_country, &Options::m_FTPCountry},
    {&Ui::Options::FTP_reporter, &Options::m_FTPReporter},
    {&Ui::Options::DIRA_URL, &Options::m_DIRAURL},
    {&Ui::Options::DIRA_user, &Options::m_DIRAUser},
    {&Ui::Options::DIRA_password, &Options::m_DIRAPassword},
    {&Ui::Options::DIRA_author, &Options::m_DIRAAuthor},
    {&Ui::Options::DIRA_id, &Options::m_DIRAOrganisation},
    {&Ui::Options::STORY_Cloud_dest, &Options::m_STORYCloud},
    {&Ui::Options::STORY_author, &Options::m_STORYAuthor},
    {&Ui::Options::STORY_organisation, &Options::m_STORYOrganisation},
};

// A box with a condition or an int member is left out: FT also depends on the transfer password,
// and ipv6 and STORY_FTP_on become 0 or 1 in TakeForm.
const FormField<QCheckBox, bool> kCheckFields[] = {
    {&Ui::Options::AutoLoadPhonebook, &Options::m_pbAutoLoad},
    {&Ui::Options::AutoUpdateCheck, &Options::m_AutoCheckUpdates},
    {&Ui::Options::AutoConnectAtStartup, &Options::m_AutoConnectAtStartup},
    {&Ui::Options::AutoCallForward, &Options::m_AutoCallForward},
    {&Ui::Options::autoloadrec, &Options::m_AutoLoadRecording},
    {&Ui::Options::autoplayfile, &Options::m_AutoPlayFile},
    {&Ui::Options::micFaderAsLevel, &Options::m_MicFaderAsLevel},
    {&Ui::Options::micsliderlock, &Options::m_MicSliderLock},
    {&Ui::Options::MicMuteNotCue, &Options::m_MicMuteNotCue},
    {&Ui::Options::buttonguard, &Options::m_ButtonGuard},
    {&Ui::Options::connectionquality, &Options::m_ShowConnectionQuality},
    {&Ui::Options::rt_clock, &Options::m_ShowClock},
    {&Ui::Options::statuslight, &Options::m_ShowStatusLight},
    {&Ui::Options::AFT, &Options::m_AFT},
    {&Ui::Options::STORY_on, &Options::m_STORY},
    {&Ui::Options::autoanswer, &Options::m_AutoAnswer},
    {&Ui::Options::emberastitle, &Options::m_EmberNameAsTitle},
    {&Ui::Options::emberastag, &Options::m_EmberNameAsTag},
    {&Ui::Options::FTP, &Options::m_FTP},
    {&Ui::Options::DIRA_on, &Options::m_DIRA},
};

// The value attached to the item is kept, not its position, so the items may change order without
// changing what a stored number means. "Return stream as wav" is the third item of comboRecord and
// stores 2, while the fourth stores 4.
const FormField<QComboBox, int> kItemDataFields[] = {
    {&Ui::Options::comboRecord, &Options::m_ReturnStreamRecording},
    {&Ui::Options::nic_combo, &Options::m_Nic},
    {&Ui::Options::LanguageSet, &Options::m_LanguageSet},
};

// Here the position itself is the value, and showEvent sets it back as the index. Inserting or
// reordering items in the form would give numbers already stored another meaning.
const FormField<QComboBox, int> kIndexFields[] = {
    {&Ui::Options::LoggingLevel, &Options::m_LoggingLevel},
    {&Ui::Options::LoggingDays, &Options::m_LoggingDays},
    {&Ui::Options::editFadeType, &Options::m_FadeType},
};

// A field's text as a decimal number, 0 when it is none.
int NumberIn(const QLineEdit *field) { return field->text().toInt(nullptr, 10); }

} // namespace

// Texts are taken as typed, without trimming.
void Options::TakeForm() {
    // The phone-book URL dialog's last address belongs to the old phone book.
    if (ui->pbURL->text() != m_pbURL) {
        inisettings->remove(QLatin1String(kLastPhonebookUrlKey));
    }
    // Assigned only after the comparison above, which needs the old address. This is why pbURL has
    // no row in kTextFields.
    m_pbURL = ui->pbURL->text();
    for (const FormField<QLineEdit, QString> &field : kTextFields) {
        this->*field.member = (ui->*field.widget)->text();
    }
    for (const FormField<QCheckBox, bool> &field : kCheckFields) {
        this->*field.member = (ui->*field.widget)->isChecked();
    }
    // A box without a current item gives no data: 0.
    for (const FormField<QComboBox, int> &field : kItemDataFields) {
        this->*field.member = (ui->*field.widget)->currentData().toInt();
    }
    for (const FormField<QComboBox, int> &field : kIndexFields) {
        this->*field.member = (ui->*field.widget)->currentIndex();
    }
    m_EnableIPV6 = ui->ipv6->isChecked() ? 1 : 0;
    m_STORYOutput = ui->STORY_FTP_on->isChecked() ? 1 : 0;
    // An empty field, letters or a number too large for an int all read as 0 and give 5004.
    m_RTPPort = UsablePortOr(NumberIn(ui->rtpportedit), kDefaultRtpPort);
    // Unlike the RTP port, an unusable entry keeps the port in force: with 9000 set, typing 70000
    // leaves 9000.
    m_EmberPort = UsablePortOr(NumberIn(ui->emberport), m_EmberPort);
    // The story transfer cannot run without its password.
    m_FT = ui->FT->isChecked() && !m_FTTransferPassword.isEmpty();
}

void Options::WriteSettings() {
    // These three go straight from the form to the store, as no member holds them. FillUploadPage
    // reads the same keys at every showing, so the names must stay the same in both places.
    Store("Upload/FT/FamilyName", ui->FTsurname->text());
    Store("Upload/FT/GivenName", ui->FTgivenname->text());
    Store("Upload/FT/TelephoneNumber", ui->FTtelphone->text());
    for (const Setting<QString> &text : kTexts) {
        // Rows marked LoadedOnly are skipped, so a value written elsewhere since loading is not
        // overwritten with the older copy in the member.
        if (IsSaved(text.kept)) {
            Store(text.key, this->*text.member);
        }
    }
    for (const Setting<QString> &credential : kCredentials) {
        if (IsSaved(credential.kept)) {
            // Only the stored text is scrambled; the member stays plain, because showEvent puts it
            // into the form as it is.
            Store(credential.key, encrypt(this->*credential.member));
        }
    }
    for (const Setting<bool> &flag : kFlags) {
        if (IsSaved(flag.kept)) {
            Store(flag.key, this->*flag.member);
        }
    }
    // Saves the members as TakeForm left them, so the ports written here have already been
    // checked.
    for (const Setting<int> &number : kNumbers) {
        if (IsSaved(number.kept)) {
            Store(number.key, this->*number.member);
        }
    }
}
