// The remote configuration slots of the settings dialog. Each takes the keys
// it knows into the members, refreshes their widgets and stores every group
// it touched at once (credentials scrambled anew); a key that is absent
// leaves its setting alone. How values read is in RemoteConfigValues.
#include "settings/Options.h"

#include "app/common/AppGlobals.h"
#include "settings/RemoteConfigValues.h"
#include "ui_Options.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace rc = remoteconfig;

namespace {

// The folder an empty recording location names, inside the music folder.
const char kDefaultRecordingFolderName[] = "Orvi";
// Record length stored when the global data gives none [min].
constexpr int kDefaultRecordLength = 20;

// Writes under the full key, so it relies on no settings group being open; a group left open would
// prefix each later key.
void Store(const char *key, const QVariant &value) {
    inisettings->setValue(QLatin1String(key), value);
}

// Takes plain text, since encrypt() is applied here on each write. A value that is already
// scrambled would be scrambled twice and no longer decrypt to the credential.
void StoreScrambled(const char *key, const QString &plain) {
    inisettings->setValue(QLatin1String(key), Options::encrypt(plain));
}

// An absent key leaves *member untouched. The callers build on this: they write the member back to
// its widget and the store without checking whether the key was there, and an absent key then just
// rewrites the current value.
void TakeText(const QJsonObject &obj, const char *key, QString *member) {
    if (rc::Present(obj, key)) {
        *member = rc::Text(obj.value(QLatin1String(key)));
    }
}

// A credential the scrambler cannot keep (a character beyond Latin-1) is
// not taken: its setting keeps the value it has.
void TakeCredential(const QJsonObject &obj, const char *key, QString *member) {
    if (!rc::Present(obj, key)) {
        return;
    }
    // The test runs on the converted text before the member is assigned, so a refused credential
    // never reaches the widget or the store. Nothing is reported to the caller, which goes on to
    // store the old value again.
    const QString text = rc::Text(obj.value(QLatin1String(key)));
    if (rc::FitsCredential(text)) {
        *member = text;
    }
}

void TakeFlag(const QJsonObject &obj, const char *key, bool *member) {
    if (rc::Present(obj, key)) {
        *member = rc::Flag(obj.value(QLatin1String(key)));
    }
}

void TakeNumber(const QJsonObject &obj, const char *key, int *member) {
    if (rc::Present(obj, key)) {
        *member = rc::Number(obj.value(QLatin1String(key)));
    }
}

// Only a port the sockets can use replaces the current one.
void TakePort(const QJsonObject &obj, const char *key, int *member) {
    if (rc::Present(obj, key)) {
        // The condition tests whether the optional holds a value, not whether the number is
        // nonzero. An empty optional leaves the current port, which ApplySipLogin then shows and
        // stores again.
        if (const std::optional<int> port = rc::Port(obj.value(QLatin1String(key)))) {
            *member = *port;
        }
    }
}

} // namespace

// Works group by group: keys go into members, members into widgets, then into the store.
// NewOptions is emitted last, so whoever handles it finds members and store already updated. An
// empty object changes only the label; settings and the saved load time stay, and NewOptions is
// not emitted.
void Options::updateWithJSON(QJsonObject obj) {
    if (obj.isEmpty()) {
        ui->config_lastloaded->setText(tr("No configuration available"));
        return;
    }

    // Mailbox upload.
    TakeText(obj, "aft_url", &m_UploadURL);
    // User and password are taken independently, so an object that gives only one of them pairs it
    // with the current value of the other.
    TakeCredential(obj, "aft_user", &m_UploadUser);
    TakeCredential(obj, "aft_pw", &m_UploadPassword);
    TakeText(obj, "aft_author", &m_Reporter);
    TakeText(obj, "aft_kennziffer", &m_Organisation);
    TakeFlag(obj, "aft_on", &m_AFT);
    // The fields are filled from the members even for absent keys, so text typed into an open
    // dialog but not yet saved gives way to the member's value.
    ui->uploadURL->setText(m_UploadURL);
    ui->reporter->setText(m_Reporter);
    ui->organisation->setText(m_Organisation);
    ui->uploadUser->setText(m_UploadUser);
    ui->uploadPassword->setText(m_UploadPassword);
    ui->AFT->setChecked(m_AFT);
    Store("Upload/URL", m_UploadURL);
    StoreScrambled("Upload/euser", m_UploadUser);
    StoreScrambled("Upload/epassword", m_UploadPassword);
    Store("Options/Reporter", m_Reporter);
    Store("Options/Organisation", m_Organisation);
    Store("Options/AFT", m_AFT);

    // A provisioned program does not transfer stories.
    m_FT = false;
    // GetFTCredentials hands out this member, so from here on it returns an empty password until
    // the member is set again.
    m_FTTransferPassword.clear();
    ui->FT->setChecked(false);

    ApplySipGroup(obj);

    // GetPhonebookCredentials compares against m_pbURL, so a new address here at once changes
    // which server the stored account may go to. All three members must be set before
    // KeepPhonebookAccount, which only shows and stores them.
    TakeText(obj, "pb_url", &m_pbURL);
    TakeCredential(obj, "pb_user", &m_pbUser);
    TakeCredential(obj, "pb_pw", &m_pbPassword);
    KeepPhonebookAccount();

    ApplyRecordingFolder(obj);
    ApplyConnectionQuality(obj);

    TakeNumber(obj, "opt_rec_returnstream", &m_ReturnStreamRecording);
    // The item is looked up by its data, not by its text or position. When no item carries the
    // number, findData gives -1 and the box shows no selection, while the number itself is still
    // stored below.
    ui->comboRecord->setCurrentIndex(
        ui->comboRecord->findData(m_ReturnStreamRecording, Qt::UserRole, Qt::MatchExactly));
    Store("Options/ReturnStreamRecording", m_ReturnStreamRecording);

    TakeFlag(obj, "opt_fwd_auto", &m_AutoCallForward);
    TakeText(obj, "opt_fwd_on", &m_CFNumber);
    TakeText(obj, "opt_fwd_off", &m_CFNumberOff);
    ui->AutoCallForward->setChecked(m_AutoCallForward);
    ui->number->setText(m_CFNumber);
    ui->numberoff->setText(m_CFNumberOff);
    // Called directly because setChecked emits toggled only when the state changes. If the box
    // already had this state, the number rows would otherwise not be brought into line with it.
    on_AutoCallForward_toggled(m_AutoCallForward);
    Store("Options/AutoCallForward", m_AutoCallForward);
    Store("Options/CFNumber", m_CFNumber);
    Store("Options/CFNumberOff", m_CFNumberOff);

    // The mailbox destination: written only when given.
    const struct {
        const char *key;
        const char *setting;
    } destination[] = {{"aft_dst_tab", "Upload/table"},
                       {"aft_informat", "Upload/informat"},
                       {"aft_lang", "Upload/language"},
                       {"aft_src", "Upload/source"}};
    // These settings go straight from the object to the store and have no member here to fall back
    // on. An absent key must therefore be skipped, or the stored value would be overwritten.
    for (const auto &entry : destination) {
        if (rc::Present(obj, entry.key)) {
            Store(entry.setting, rc::Text(obj.value(QLatin1String(entry.key))));
        }
    }

    StampConfiguration();
    emit NewOptions();
}

// The IPv6 setting is an integer shown in a checkbox: any nonzero value ticks the box, but the
// store receives the number itself, so a 2 shows as ticked and is stored as 2.
void Options::ApplySipGroup(const QJsonObject &obj) {
    ApplySipLogin(obj);
    if (rc::Present(obj, "sip_ipv6")) {
        m_EnableIPV6 = rc::NumberOrLiteral(obj.value(QLatin1String("sip_ipv6")));
    }
    TakeFlag(obj, "sip_autoanswer", &m_AutoAnswer);
    ui->ipv6->setChecked(m_EnableIPV6 != 0);
    ui->autoanswer->setChecked(m_AutoAnswer);
    Store("Options/EnableIPV6", m_EnableIPV6);
    Store("Options/AutoAnswer", m_AutoAnswer);
}

// The default SIP server and login and the first RTP port, as both key sets
// name them.
void Options::ApplySipLogin(const QJsonObject &obj) {
    // Called for both key sets. updateWithJSON_Qzen copies m_DefaultUser and m_DefaultPassword
    // into the phone-book account right afterwards, so the members must be final when this
    // returns.
    TakeText(obj, "sip_srv", &m_DefaultSipServer);
    TakeCredential(obj, "sip_uri", &m_DefaultUser);
    TakeCredential(obj, "sip_pw", &m_DefaultPassword);
    TakePort(obj, "sip_rtp_port", &m_RTPPort);
    ui->Password->setText(m_DefaultPassword);
    ui->User->setText(m_DefaultUser);
    ui->sipserveredit->setText(m_DefaultSipServer);
    ui->rtpportedit->setText(QString::number(m_RTPPort));
    StoreScrambled("Options/eDefaultUser", m_DefaultUser);
    StoreScrambled("Options/eDefaultPassword", m_DefaultPassword);
    Store("Options/DefaultSipServer", m_DefaultSipServer);
    Store("Options/RTPPort", m_RTPPort);
}

// Reads no keys: the caller sets the three members first, from phone-book keys in updateWithJSON
// or from the SIP login in updateWithJSON_Qzen.
void Options::KeepPhonebookAccount() {
    ui->pbURL->setText(m_pbURL);
    ui->pbuser->setText(m_pbUser);
    ui->pbpassword->setText(m_pbPassword);
    Store("Options/pbURL", m_pbURL);
    StoreScrambled("Options/epbUser", m_pbUser);
    StoreScrambled("Options/epbPassword", m_pbPassword);
}

void Options::ApplyConnectionQuality(const QJsonObject &obj) {
    TakeFlag(obj, "opt_disp_jitter", &m_ShowConnectionQuality);
    ui->connectionquality->setChecked(m_ShowConnectionQuality);
    Store("Options/ShowConnectionQuality", m_ShowConnectionQuality);
}

// A relative folder lies in the user's music folder; the folder is made when
// missing (a failure leaves it stored and shown all the same).
void Options::ApplyRecordingFolder(const QJsonObject &obj) {
    // The empty case is replaced before the path is made absolute, so it ends as the "Orvi" folder
    // inside the music folder, just as "Calls" would end as "Calls" inside it.
    if (rc::Present(obj, "opt_rec_location")) {
        m_DefaultRecordingFolder = rc::Text(obj.value(QLatin1String("opt_rec_location")));
        if (m_DefaultRecordingFolder.isEmpty()) {
            m_DefaultRecordingFolder = QLatin1String(kDefaultRecordingFolderName);
        }
    }
    // This runs even when the key is absent, so a relative folder already held by the member also
    // becomes absolute before it is shown and stored.
    if (!m_DefaultRecordingFolder.startsWith(QLatin1Char('/'))) {
        m_DefaultRecordingFolder =
            QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + QLatin1Char('/') +
            m_DefaultRecordingFolder;
    }
    // mkpath also creates missing parent folders, so a nested value such as "Calls/Work" needs no
    // extra step.
    if (!QDir(m_DefaultRecordingFolder).exists() && !QDir().mkpath(m_DefaultRecordingFolder)) {
        qWarning("Cannot create the recording folder %s", qPrintable(m_DefaultRecordingFolder));
    }
    ui->recordinglocation->setText(m_DefaultRecordingFolder);
    Store("Options/DefaultRecordingFolder", m_DefaultRecordingFolder);
}

// Member, label and store share one string, formatted for the default locale. It is text for
// display; its form varies with the locale, so it does not suit comparing or sorting load times.
void Options::StampConfiguration() {
    const QString stamp = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    m_ConfigLoaded = stamp;
    ui->config_lastloaded->setText(tr("Last loaded: ") + stamp);
    Store("Options/ConfigLoaded", stamp);
}

// The order matters in two places: the SIP login comes before the phone-book account that copies
// it, and the server list and FTP values are stored before the visible lists are rebuilt from
// them. An empty object changes only the label.
void Options::updateWithJSON_Qzen(QJsonObject obj) {
    if (obj.isEmpty()) {
        ui->config_lastloaded->setText(tr("No configuration available"));
        return;
    }

    ApplySipLogin(obj);
    TakeText(obj, "sip_displayname", &m_SipDisplayname);
    ui->sipdisplayname->setText(m_SipDisplayname);
    Store("Options/SipDisplayname", m_SipDisplayname);

    // The phone-book server is reached with the SIP login.
    TakeText(obj, "pb_url", &m_pbURL);
    // Copied after ApplySipLogin, so a new sip_uri or sip_pw reaches the phone book in the same
    // update. This key set reads no separate phone-book user or password; any earlier account is
    // replaced.
    m_pbUser = m_DefaultUser;
    m_pbPassword = m_DefaultPassword;
    KeepPhonebookAccount();

    ApplyConnectionQuality(obj);

    TakeFlag(obj, "opt_autoload_rec", &m_AutoLoadRecording);
    Store("Options/AutoLoadRecording", m_AutoLoadRecording);
    // Loading recordings excludes playing a loaded file at once.
    if (m_AutoLoadRecording) {
        m_AutoPlayFile = false;
    }

    // Each row ties a key to its setting and its int member through a pointer to member, so
    // another number needs only another row. Absent keys leave the member alone, and its current
    // value is stored again.
    const struct {
        const char *key;
        const char *setting;
        int Options::*member;
    } numbers[] = {{"sip_dscp", "Options/SipDscp", &Options::m_SipDscp},
                   {"rtp_dscp", "Options/RtpDscp", &Options::m_RtpDscp},
                   {"rtp_time_out", "Options/RtpTimeOut", &Options::m_RtpTimeOut},
                   {"sip_transport", "Options/SipTransport", &Options::m_SipTransport},
                   {"sip_sessiontimer", "Options/SipSessiontimer", &Options::m_SipSessiontimer}};
    for (const auto &number : numbers) {
        TakeNumber(obj, number.key, &(this->*number.member));
        Store(number.setting, this->*number.member);
    }

    TakeText(obj, "Qzen_departments", &m_FTPDepartments);
    Store("Upload/FTP/Departments", m_FTPDepartments);
    TakeText(obj, "Qzen_defdep", &m_FTPDepartment);
    Store("Upload/FTP/Department", m_FTPDepartment);
    TakeText(obj, "Qzen_userid", &m_FTPReporter);
    Store("Upload/FTP/Reporter", m_FTPReporter);
    ui->FTP_reporter->setText(m_FTPReporter);

    TakeText(obj, "Qzen_FTP_URL", &m_FTPURL);
    TakeCredential(obj, "Qzen_FTP_user", &m_FTPUser);
    TakeCredential(obj, "Qzen_FTP_pw", &m_FTPPassword);

    ApplyQzenServerList(obj);

    // These are the default server's values, kept apart from the numbered list entries. No key
    // here gives a directory, so m_FTPDirectory is written back with the value it had.
    StoreScrambled("Upload/FTP/User", m_FTPUser);
    StoreScrambled("Upload/FTP/Password", m_FTPPassword);
    Store("Upload/FTP/Directory", m_FTPDirectory);
    Store("Upload/FTP/URL", m_FTPURL);

    // Both lists are rebuilt from the store, so this must follow the writes above.
    // initFTPServerList sets the shown index to -1 before showing "Default", which keeps the old
    // field text from being committed over the new m_FTP members. A hidden dialog needs nothing,
    // since each showing rebuilds its lists.
    if (isVisible()) {
        initSIPIdentitiesList();
        initFTPServerList();
    }
    StampConfiguration();
    emit NewOptions();
}

// The list replaces the stored one and is fixed; entries past its end are
// removed, so a shorter list leaves no old scrambled credentials behind. An
// empty list (or none) keeps the stored one.
void Options::ApplyQzenServerList(const QJsonObject &obj) {
    // toArray() gives an empty array for an absent key and also for a value that is not an array,
    // so either one leaves the stored list and its fixed flag alone.
    const QJsonArray servers = obj.value(QLatin1String("Qzen_FTP")).toArray();
    if (servers.isEmpty()) {
        return;
    }
    for (int i = 0; i < servers.size(); ++i) {
        const QJsonObject server = servers.at(i).toObject();
        const QString user = rc::Text(server.value(QLatin1String("user")));
        const QString password = rc::Text(server.value(QLatin1String("pw")));
        const QString key = QStringLiteral("Upload/FTP/Server%1").arg(i);
        if (!rc::FitsCredential(user) || !rc::FitsCredential(password)) {
            // Not kept: the scrambler would store another credential.
            continue;
        }
        // Builds the five comma-separated fields that EntryFields splits: name, URL, directory,
        // scrambled user, scrambled password. The double comma is the empty directory; without it
        // the user would be read as the directory and the password as the user.
        const QString entry = rc::Text(server.value(QLatin1String("name"))) + QLatin1Char(',') +
                              rc::Text(server.value(QLatin1String("URL"))) +
                              QStringLiteral(",,") + encrypt(user) + QLatin1Char(',') +
                              encrypt(password);
        inisettings->setValue(key, entry);
    }
    const int count = servers.size();
    Store("Upload/FTP/NrServers", count);
    // With this flag set, initFTPServerList shows only "Default" and getFTPServers leaves the
    // numbered entries alone, so pressing OK does not write over the list stored here.
    Store("Upload/FTP/ServersFixed", true);

    static const QRegularExpression serverKey(QStringLiteral("^Server(\\d+)$"));
    inisettings->beginGroup(QStringLiteral("Upload/FTP"));
    const QStringList keys = inisettings->childKeys();
    // Walks a copy of the key names, so removing keys does not disturb the loop. With a count of
    // 2, Server0 and Server1 stay and Server2 upwards go; a number too large for int fails toInt
    // and goes too. NrServers and ServersFixed do not match the pattern and stay.
    for (const QString &key : keys) {
        const QRegularExpressionMatch match = serverKey.match(key);
        bool ok = false;
        const int index = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
        if (match.hasMatch() && (!ok || index >= count)) {
            inisettings->remove(key);
        }
    }
    // Must be reached before the next Store call, whose full key would otherwise land below
    // Upload/FTP.
    inisettings->endGroup();
}

// Unlike the other two slots, this one does not touch the load-time label: an empty object returns
// silently, and a filled one sets no stamp. No passwords are read here, so those in the members
// stay.
void Options::updateWithJSON_GlobalData(QJsonObject obj) {
    if (obj.isEmpty()) {
        return;
    }

    const QJsonObject sip = obj.value(QLatin1String("SIP")).toObject();
    if (!sip.isEmpty()) {
        TakeText(sip, "Server", &m_DefaultSipServer);
        TakeCredential(sip, "User", &m_DefaultUser);
    }
    ui->User->setText(m_DefaultUser);
    ui->sipserveredit->setText(m_DefaultSipServer);
    StoreScrambled("Options/eDefaultUser", m_DefaultUser);
    Store("Options/DefaultSipServer", m_DefaultSipServer);

    // For each value the last element holding its key wins.
    const QJsonArray ftp = obj.value(QLatin1String("FTP")).toArray();
    // Values can come from different elements: if the first gives Server "a" and Path "x" and the
    // second only Server "b", the result is "b" with path "x".
    for (const QJsonValue &element : ftp) {
        const QJsonObject server = element.toObject();
        TakeText(server, "Server", &m_FTPURL);
        TakeCredential(server, "Username", &m_FTPUser);
        TakeText(server, "Path", &m_FTPDirectory);
    }
    StoreScrambled("Upload/FTP/User", m_FTPUser);
    Store("Upload/FTP/Directory", m_FTPDirectory);
    Store("Upload/FTP/URL", m_FTPURL);

    int recordLength = kDefaultRecordLength;
    const QJsonValue length = obj.value(QLatin1String("recordLength"));
    // Only a JSON number that the conversion leaves unchanged is taken. The string "30" is not a
    // number, so the default of 20 is stored. An absent key also stores 20, replacing an earlier
    // length, because no member holds one here.
    if (length.isDouble() && rc::Number(length) == length.toDouble()) {
        recordLength = rc::Number(length);
    }
    Store("Options/recordLength", recordLength);

    // Placed after the FTP stores for the same reason as in updateWithJSON_Qzen: the lists and the
    // default server's fields must show the values just taken.
    if (isVisible()) {
        initSIPIdentitiesList();
        initFTPServerList();
    }
    emit NewOptions();
}
