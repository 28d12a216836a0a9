// The settings dialog and the settings in force. Its members hold the
// program's settings as plain values: the constructor loads them from the
// settings store (moving older plain credentials to their scrambled keys on
// the way), OK copies the form into them and writes them back, and the main
// window copies them into the rest of the program after each change. User
// names and passwords are kept scrambled in the store (CredentialScrambler)
// and plain in the members; the credential slots hand them to the parts that
// log in somewhere. It reads and writes the program's settings store,
// inisettings, which must exist before it is made. GUI thread only.
#pragma once

#include "app/common/DialogRunner.h"
#include "settings/CredentialScrambler.h"

#include <QByteArray>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QRect>
#include <QString>

namespace Ui {
class Options;
}

class Options : public QDialog {
    Q_OBJECT

  public:
    explicit Options(QWidget *parent = nullptr);
    ~Options() override;

    // The credential scrambler, for every part that keeps a credential.
    static QString encrypt(const QString &plain) { return ScrambleCredential(plain); }
    static QString decrypt(const QString &scrambled) { return UnscrambleCredential(scrambled); }
    static QString decryptCSV(const QString &entry) { return UnscrambleCredentialEntry(entry); }

    // Chooses the page shown: an index among the pages present shows that
    // page alone (tab bar collapsed); any other index shows every tab.
    void showTab(int index);
    // Re-applies every translated text; on a change of interface language.
    void retranslate();

    // The lists of FTP servers and extra SIP identities: filled from the
    // store at construction and each showing, written back by OK.
    void initFTPServerList();
    void copyFTPServerSToryList();
    void initSIPIdentitiesList();
    void getFTPServers();
    void saveSIPIdentities();
    // The network interfaces the media sockets can be bound to.
    void initNICList();

    // The Ember+ group-tag colour as style-sheet text: none in this program.
    QString EmberTagColor();
    // Sets and stores the Ember+ instance name and group tag at once.
    void changeEmberName(const QString &name, int groupTag);

    // The settings in force, read by the main window. Comments give the key.
    // Defaults and phone book (group Options).
    int m_LanguageSet = 31;              // LanguageSet: a QLocale::Language; 0 the system's
    QString m_pbURL;                     // pbURL
    QString m_pbUser;                    // epbUser (scrambled)
    QString m_pbPassword;                // epbPassword (scrambled)
    bool m_pbAutoLoad = false;           // pbAutoLoad
    QString m_DefaultRecordingFolder;    // DefaultRecordingFolder; the music folder when unset
    int m_FadeType = 0;                  // FadeType 0..2: linear, log, dB log
    int m_LoggingLevel = 0;              // LoggingLevel, written only
    int m_LoggingDays = 0;               // LoggingDays, written only
    bool m_AutoCheckUpdates = true;      // AutoCheckUpdates
    bool m_AutoConnectAtStartup = false; // AutoConnectAtStartup, written only
    bool m_AutoCallForward = false;      // AutoCallForward
    QString m_CFNumber;                  // CFNumber: forward to while forwarding is on
    QString m_CFNumberOff;               // CFNumberOff: used while forwarding is off
    bool m_AutoLoadRecording = true;     // AutoLoadRecording
    bool m_AutoPlayFile = false;         // AutoPlayFile; never with AutoLoadRecording
    int m_ReturnStreamRecording = 0;     // ReturnStreamRecording: 0 mic, 1 mix, 2 return, 4 both
    bool m_MicFaderAsLevel = false;      // MicFaderAsLevel
    bool m_MicSliderLock = false;        // MicSliderLock
    bool m_MicMuteNotCue = false;        // MicMuteNotCue
    bool m_ButtonGuard = false;          // ButtonGuard
    bool m_ShowConnectionQuality = true; // ShowConnectionQuality
    bool m_ShowClock = false;            // ShowClock
    bool m_ShowStatusLight = false;      // ShowStatusLight, written only
    bool m_KeepScreenOn = true;          // KeepScreenOn
    bool m_XTalkCompensation = false;    // XTalkCompensation
    // AudioInputPreset
    QString m_AudioInputPreset = QStringLiteral("Voice recognition");
    int m_Nic = -1; // Nic: network interface index, -1 any
    // ConfigLoaded: the stamp of the last remote configuration
    QString m_ConfigLoaded = QStringLiteral("Not yet loaded");
    QString m_Reporter;     // Reporter
    QString m_Organisation; // Organisation
    bool m_AFT = false;     // AFT (mailbox upload), written only
    bool m_FT = false;      // FT (story transfer), written only
    bool m_STORY = false;   // STORY, written only

    // SIP, relay and network (groups Options and Options/SIP).
    QString m_DefaultSipServer;    // DefaultSipServer
    QString m_DefaultUser;         // eDefaultUser (scrambled)
    QString m_DefaultPassword;     // eDefaultPassword (scrambled)
    QString m_SipDisplayname;      // SipDisplayname
    int m_RTPPort = 5004;          // RTPPort: the first local RTP port
    int m_EnableIPV6 = 0;          // EnableIPV6: 0 or 1
    bool m_AutoAnswer = false;     // AutoAnswer, written only
    int m_SipTransport = 0;        // SipTransport, written by the remote configuration
    int m_SipSessiontimer = 0;     // SipSessiontimer, likewise
    int m_SipDscp = 34;            // SipDscp, likewise
    int m_RtpDscp = 34;            // RtpDscp, likewise
    int m_RtpTimeOut = 0;          // RtpTimeOut
    int m_ExtraIDOn = 0;           // SIP/ExtraIDOn: the extra identities are in use
    QString m_DefaultOrviUser;     // eDefaultOrviUser (scrambled): relay protocol
    QString m_DefaultOrviPassword; // eDefaultOrviPassword (scrambled)
    QString m_OrviDisplayname;     // OrviDisplayname

    // Ember+ (group Options/Ember), written only.
    QString m_EmberName;             // Name
    int m_EmberPort = 9000;          // Port 1..65535
    bool m_EmberNameAsTitle = false; // NameAsTitle
    bool m_EmberNameAsTag = false;   // NameAsTag
    int m_EmberGroupTag = 0;         // GroupTag: a tag colour number

    // Uploads (group Upload).
    QString m_UploadURL;         // URL: the mailbox server
    QString m_UploadUser;        // euser (scrambled)
    QString m_UploadPassword;    // epassword (scrambled)
    bool m_FTP = false;          // FTP/On, written only
    QString m_FTPOrganisation;   // FTP/Organisation
    QString m_FTPCountry;        // FTP/Country
    QString m_FTPReporter;       // FTP/Reporter
    QString m_FTPURL;            // FTP/URL: the default FTP server
    QString m_FTPDirectory;      // FTP/Directory
    QString m_FTPUser;           // FTP/User (scrambled)
    QString m_FTPPassword;       // FTP/Password (scrambled)
    QString m_FTPDepartments;    // FTP/Departments, written by the remote configuration
    QString m_FTPDepartment;     // FTP/Department, likewise
    bool m_DIRA = false;         // DIRA/On, written only
    QString m_DIRAURL;           // DIRA/URL
    QString m_DIRAUser;          // DIRA/user (scrambled)
    QString m_DIRAPassword;      // DIRA/password (scrambled)
    QString m_DIRAAuthor;        // DIRA/author
    QString m_DIRAOrganisation;  // DIRA/organisation
    int m_STORYOutput = 0;       // STORY/Output: 0 cloud, 1 FTP
    QString m_STORYCloud;        // STORY/Cloud: the cloud folder
    QString m_STORYAuthor;       // STORY/Author
    QString m_STORYOrganisation; // STORY/Organisation

    QRect m_geometry; // Geometry/Options: the dialog's frame

    // Held in memory only.
    bool m_Presence = false;      // presence of SIP stations is shown
    int m_PresenceMax = 0;        // stations watched: 5 the last connected, 0 all
    bool m_EmberOn = false;       // the Ember+ page is offered
    QString m_FTTransferPassword; // story transfer; FT is saved on only with one

    // The lists while the dialog is open: which item the edit fields show
    // (-1 none), and the identities in use with their credentials plain
    // (name, server, display name, user, password), for the controller.
    int m_FTPServerIndex = -1;
    int m_ExtraIDIndex = -1;
    QList<QByteArray> m_ExtraIDList;

  signals:
    // Automatic update checks were switched on: check now.
    void CheckForUpdates();
    // OK changed the settings in force.
    void NewOptions();
    void hideme();
    // Load now: the phone book at this address is to be fetched at once.
    void NewPbURL(QString url);
    // Reload remote configuration was pressed.
    void reloadConfig();
    // Kept for the recordings browser's callers; nothing raises it here.
    void ChooseFile(const QObject *receiver, const char *method, QString folder, QString filter,
                    QString title, int mode);
    // The user chose where to write a backup, or which archive to restore
    // (the archive's full path).
    void signalBackupData(QString folder);
    void signalRestoreData(QString folder);

  public slots:
    // The phone-book account, for the configured phone-book address only:
    // an empty url, or one equal to it, gets the account; another address
    // leaves *user and *pw as they are.
    void GetPhonebookCredentials(QString &url, QString *user, QString *pw);
    // An FTP upload's user and password: a non-empty text is a scrambled
    // field of a server entry and is unscrambled; an empty one gets the
    // default server's. A null pointer is skipped.
    void GetFTPUploadCredentials(QString *user, QString *pw);
    void GetUploadCredentials(QString *user, QString *pw);
    void GetDIRAUploadCredentials(QString *user, QString *pw);
    void GetFTCredentials(QString *pw);
    // Brings the dialog forward; a non-empty folder becomes the recording
    // location shown.
    void NewDefaultFolder(QString folder);
    // A remote configuration object: the keys each slot knows overwrite
    // their settings, which are stored at once; the others are ignored. An
    // empty object changes nothing ("No configuration available").
    void updateWithJSON(QJsonObject obj);
    // A broadcaster's key set, with its FTP server list.
    void updateWithJSON_Qzen(QJsonObject obj);
    // A global-data object: SIP server and user, FTP server, record length.
    void updateWithJSON_GlobalData(QJsonObject obj);

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Stores the geometry; event may be null (from hideEvent).
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

  private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();
    // Section switches: each shows its rows while on.
    void on_FTP_toggled(bool on);
    void on_DIRA_on_toggled(bool on);
    void on_AFT_toggled(bool on);
    void on_FT_toggled(bool on);
    void on_STORY_on_toggled(bool on);
    void on_AutoCallForward_toggled(bool on);
    void on_presence_toggled(bool on);
    // Fields whose values OK takes; nothing happens on a change.
    void on_uploadUser_textChanged(QString text);
    void on_uploadPassword_textChanged(QString text);
    void on_reporter_textChanged(QString text);
    void on_organisation_textChanged(QString text);
    void on_FTsurname_textChanged(QString text);
    void on_FTtelphone_textChanged(QString text);
    void on_autoloadrec_clicked(bool checked);
    void on_autoplayfile_clicked(bool checked);
    // Folder choosers.
    void on_ChooseLocation_clicked();
    void on_StoryDir_clicked();
    void on_LoadPhonebook_clicked();
    void on_update_config_clicked();
    // The server list.
    void on_servers_currentIndexChanged(int index);
    void on_newServer_clicked();
    void on_removeServer_clicked();
    void on_FTPservername_textEdited(QString text);
    void on_FTPservername_editingFinished();
    // The identity list.
    void on_extra_ids_currentIndexChanged(int index);
    void on_add_id_clicked();
    void on_remove_id_clicked();
    void on_extra_id_name_textEdited(QString text);
    void on_extra_id_on_clicked(bool checked);
    // Backup and restore: hide the dialog, ask for the archive file.
    void on_BackupData_clicked();
    void on_RestoreData_clicked();
    // A chosen archive; an empty name (cancelled) does nothing.
    void doBackupData(QString filename);
    void doRestoreData(QString filename);

  private:
    // Hides the dialog and asks for an archive to write or to read.
    QString AskForArchive(FileDialogRequest::Kind kind, const QString &caption,
                          const QString &start);
    void AdjustPagesToProtocols();
    void LoadGeometry();
    void PrepareCredentialFields();
    void SwitchUploadsOff();
    void HideUnofferedOptions();
    void FillLanguages();
    void LoadSettings();
    void MovePlainCredentials();
    void TakeForm();
    void WriteSettings();
    void FillUploadPage();
    void FillRecordingStream();
    // Parts of the remote configuration slots.
    void ApplyRecordingFolder(const QJsonObject &obj);
    void ApplySipGroup(const QJsonObject &obj);
    void ApplySipLogin(const QJsonObject &obj);
    // Shows and stores the phone-book address and account (scrambled).
    void KeepPhonebookAccount();
    void ApplyConnectionQuality(const QJsonObject &obj);
    void ApplyQzenServerList(const QJsonObject &obj);
    void StampConfiguration();
    // Runs the platform's folder chooser; the empty text when cancelled.
    QString AskForFolder(const QString &caption, const QString &start);
    // Kept without effect: no widget of that name exists to connect, and
    // nothing calls the two checks.
    void on_SelectEmberTagColor();
    void CheckAFT();
    void CheckFT();

    Ui::Options *ui = nullptr;
};
