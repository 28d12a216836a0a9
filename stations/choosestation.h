// The station chooser: it owns every loaded phone book and the current
// station, shows the books and their stations in its window, and hands the
// chosen station to the engine controller and the live view.
//
// At start it loads the own book "local.csv" (book 0), the link book
// "URI.csv" (book 1, "Web links") and every book registered in the settings
// group "Phonebooks", and chooses the station used last. Every change to a
// book reaches its file in the phone-book folder at once.
//
// A station is addressed by its place (book index, entry index); rows of the
// station list carry the book index (book rows) or book index × 65536 + entry
// index (station rows) as their user data.
//
// GUI thread only: the controller's presence signals reach it by direct
// connections on that thread.
#pragma once

#include "stations/BroadcasterLists.h"
#include "stations/PhoneBook.h"
#include "stations/StationProfile.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QNetworkRequest>
#include <QRect>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <array>
#include <vector>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
struct presence;

// Stations travel in signals by value (from the station editor) and by
// pointer (to the live view and the editor).
Q_DECLARE_METATYPE(StationProfile)
Q_DECLARE_METATYPE(StationProfile *)

namespace Ui {
class choosestation;
}

class choosestation : public QDialog {
    Q_OBJECT

  public:
    // At most this many books are loaded.
    static constexpr int kMaxBooks = 100;
    // The fixed places of the own book and of the link book.
    static constexpr int kOwnBook = 0;
    static constexpr int kLinkBook = 1;
    // A station row's user data: book × kRowBookFactor + entry.
    static constexpr int kRowBookFactor = 65536;
    // Encoders from here on are no codec: such a station is shown greyed out
    // and cannot be chosen.
    static constexpr int kFirstNoCodec = 128;

    explicit choosestation(QWidget *parent = nullptr);
    ~choosestation() override;

    // ---- Books and their files ----
    // Reads the file of that name in the phone-book folder into books at the
    // end of the list; the number of stations read, 0 when it cannot be
    // opened or holds none.
    int LoadPhonebook(const QByteArray &fileName, const QByteArray &source);
    // Turns one file's bytes into books at the end of the list: a ".xml" file
    // is read as a broadcaster's profile list, anything else as CSV. Stations
    // with a "Folder" value join the first book of that group at place 1 or
    // later, or make one; the others go to the file's own book. The number of
    // stations read; 0 when nothing was read or the list is full.
    int LoadPhonebookFromData(const QByteArray &data, const QByteArray &fileName,
                              const QByteArray &source);
    // Rewrites the files of the book: the book's own file and every file one
    // of its entries came from, each with all loaded entries of that file in
    // list order.
    void WritePhonebook(int book);
    // Replaces the book at that index with the stations of the CSV data, all
    // in one book; the number of stations (0: the book stays as it was).
    int UpdatePhonebook(const QByteArray &data, int book);

    // ---- The list and the current station ----
    // Rebuilds the station list from the books, with the filter applied.
    void InitStationList(bool resizeToContents);
    // Makes the station named `station` of the book whose source is `book`
    // current, or the first station of book 0.
    void SetStation(const QString &book, const QString &station);
    // Makes that entry the current station and hands it to the controller
    // and the live view; a place that holds no entry changes nothing.
    void SetProfile(int book, int entry);
    // SetProfile, then remembers the station as the last one used.
    void NewSelection(int book, int entry);
    // The station row of that place, or null.
    QTreeWidgetItem *getItem(int book, int entry);
    // The current row is a book row or a locked station.
    bool testlock();

    // ---- Changing books and stations ----
    // Removes the entry and rewrites its file; refused while the entry or
    // the current station is locked, and for the own book's last station.
    void RemovePhonebookEntry(int book, int entry);
    // Asks the main window to open the station editor on that entry, unless
    // it or the current station is locked.
    void EditPhonebookEntry(int book, int entry);
    // Empties the link book, or removes a loaded book with its file, every
    // other book of that file and its registration. The own book stays.
    void RemovePhonebook(int book);
    // Writes downloaded data unchanged into the phone-book folder.
    void WritePhonebookFile(const QString &fileName, const QByteArray &data);

    // Ask the main window for a phone-book file, or for the address of one.
    // No control of the form runs them; as plain methods they stay out of
    // the form's connections by name.
    void on_AddFromFile_action();
    void on_AddFromUrl_action();
    // Downloads every book that came from the web again; no control runs it.
    void on_Reload_clicked();

    // The icon of a presence state in column 0 of a station row; states
    // without an icon leave it as it is.
    void setPresenceIcon(QTreeWidgetItem *row, int state);

    // The phone books in list order; the place after the last holds null.
    std::array<PhoneBook *, kMaxBooks + 1> phoneBooks{};
    int phoneBookCount = 0;
    // The current station: a copy of its entry, and its place. currentBook
    // is -1 only while a station is being looked up.
    StationProfile currentProfile{};
    int currentBook = 0;
    int currentEntry = 0;
    int sortEnabled = 0;
    QIcon iconAddressBook, iconGeneric, iconURI, iconPinCoded, iconPresenceOffline,
        iconPresenceAvailable, iconPresenceAway, iconPresenceBusy, iconPresenceOnthephone;
    QRect geometry;
    // The phone-book folder, ending in "/".
    QString phonebookFolder;
    QString sipServer, sipUser;
    bool presenceOn = false;
    int presenceMax = 5; // watched stations at most; 0: no limit

    // ---- Downloads and discovery (one request waits at a time) ----
    // The address of the last download, completed with "http://"; the
    // discovery service lives below it.
    QString lastDownloadUrl;
    // 1 while a download or discovery run waits, 0 when a download reply was
    // handled, -1 at rest, after an error and after a discovery run.
    int downloadState = -1;
    // The SSL errors of the request under way, each followed by "\n".
    QString sslErrorText;
    QNetworkReply *downloadReply = nullptr;
    // A request that receives nothing this long is given up [ms]; tests
    // lower it.
    int transferTimeoutMs = 30000;
    // A reply growing past this is given up: no phone book is that large.
    qint64 maxReplyBytes = 16 * 1024 * 1024;
    // Redirections followed within one download at most.
    static constexpr int kMaxRedirects = 10;

    QNetworkRequest discoveryRequest;
    QByteArray postData;
    QNetworkReply *filtersReply = nullptr;
    QNetworkReply *filterReply = nullptr;
    QNetworkReply *userAgentsReply = nullptr;
    std::vector<QzenFilter> discoveryFilters;
    int filterIndex = -1;
    int optionIndex = 0;

    // Moves to the next filter option and posts its request; true when no
    // option is left (nothing posted).
    bool RequestNextQzenFilter();
    // Posts the request for all user agents to the discovery address.
    bool RequestAllQzenUserAgents();
    // Stores one received user-agent list as a phone book of that name.
    void QzenAddPhonebookFromData(QByteArray data, QString fileName);

  signals:
    // A station became current: a pointer to currentProfile, valid until the
    // next choice, and the entry's presence state.
    void NewProfile(StationProfile *station, int presence);
    void setPresenceLiveWindow(int state);
    void PhonebookFromInternet(QString url);
    void PhonebookFromInternetOk();
    void AskToCall(QString name);
    void GetPhonebookCredentials(QString &url, QString *user, QString *password);
    void EditStation(StationProfile *station, int book, int entry);
    void AddNewStation();
    void AddFromFile();
    void hideme();

  public slots:
    // A station link: stored in the link book; false when stored.
    bool AddStationFromURI(QString uri);
    // Copies the file into the phone-book folder under a free name, loads it
    // and registers it.
    void AddPhonebookFromFile(QString path);
    // Downloads a phone book; true when that failed.
    bool AddPhonebookFromInternet(QString url);
    // Freezes (true) or releases (false) the list while a connection is live.
    void setState(bool live);
    void retranslate();
    void getSubscriptionNames(QStringList *names, QString destination);
    void displayPresence(presence *states, int count);
    // Records now as the last use of the current station.
    void UpdateLastUsed();
    void updateWithJSON(QJsonObject config);
    void setSipServer(QString server, QString user);
    void setPresence(bool on, int maximum);
    void reloadDefaultUrl();
    // Fetches the discovery service's filter list, then one phone book per
    // filter option; returns when the run has ended.
    void AddPhonebookFromQzenDiscovery();
    // Makes the first station of that exact name current; false when no
    // book has one.
    bool selectProfilebyName(QString name);
    // A station from the station editor: index -1 adds it to the own book,
    // else it replaces entry `index` of `book`.
    void AddLocalStation(StationProfile station, int book, int index);

  private slots:
    // Replaces entry `index` (0 or more) of the book, or appends the station
    // to it (index negative).
    void AddStation(int book, StationProfile station, int index);
    void replyFinished(QNetworkReply *reply);
    void sslErrors(QNetworkReply *reply, QList<QSslError> errors);

    void on_Sort_clicked(bool on);
    void on_editFilter_textEdited(QString text);
    void on_pushSearch_clicked();
    void on_StationList_itemClicked(QTreeWidgetItem *row, int column);
    void on_StationList_itemDoubleClicked(QTreeWidgetItem *row, int column);
    void on_StationList_customContextMenuRequested(QPoint position);
    void on_StationList_itemExpanded(QTreeWidgetItem *row);
    void on_StationList_itemCollapsed(QTreeWidgetItem *row);
    void on_StationList_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_StationList_itemActivated(QTreeWidgetItem *row, int column);
    void on_AddNew_clicked();
    void on_Edit_clicked();
    void on_Trashcan_clicked();
    void on_DefaultButton_clicked();
    void on_done_clicked();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

  private:
    // Loading at start.
    void LoadOwnBook();
    void LoadLinkBook();
    void LoadRegisteredBooks();
    void ReadLastUsed();
    // Appends a book to the list; false when the list is full.
    bool AppendBook(PhoneBook *book);
    // The index of the book of that folder at place 1 or later, or -1.
    int FolderBook(const QByteArray &group) const;
    // Creates the phone-book folder (mode 0700) when it is missing.
    bool MakePhonebookFolder() const;
    // Rewrites each of these files from the loaded entries that name it.
    void WritePhonebookFiles(const QList<QByteArray> &files);
    // The entry's file: its own or its book's.
    static QByteArray FileOf(const PhoneBook &book, const PhoneBookEntry &entry);
    // The book's own file and every file its entries came from.
    QList<QByteArray> FilesOf(int book) const;
    // Removes the entries of that file from every book, following the
    // current station.
    void ForgetEntriesOf(const QByteArray &fileName);
    // Appends the station to the file of the book as one row.
    void AppendToBookFile(const PhoneBook &book, const StationProfile &station);

    // The list.
    struct Place {
        int book = -1;
        int entry = -1; // -1: a book row
    };
    Place PlaceOf(const QTreeWidgetItem *row) const;
    // The icon of a presence state; null for states without one.
    const QIcon *PresenceIcon(int state) const;
    QTreeWidgetItem *MakeBookRow(int book) const;
    QTreeWidgetItem *MakeStationRow(int book, int entry);
    PhoneBookEntry *EntryAt(int book, int entry);
    bool IsLocked(int book, int entry);
    bool CurrentIsLocked();
    // Shows or hides: the steps every show takes.
    void PrepareShow();

    // Downloads: the request's guards (time-out, size), the wait for its
    // end, the end of the wait, and the answers to each kind of reply.
    QNetworkReply *Guarded(QNetworkReply *reply);
    void GiveUp(QNetworkReply *reply, const QString &reason);
    // False when the chooser was deleted during the wait.
    bool WaitForReply();
    void EndWait(int state);
    void AbortPending();
    // Clears every member that refers to the reply and schedules its
    // deletion.
    void ForgetReply(QNetworkReply *reply);
    void ShowCritical(const QString &title, const QString &text);
    void FailDownload(QNetworkReply *reply, const QString &text);
    void FollowRedirect(QNetworkReply *reply);
    // Replaces or adds the book of that file name; true when it was stored.
    bool StoreBook(const QByteArray &data, const QString &fileName, const QString &source);
    void FiltersArrived(QNetworkReply *reply);
    void OptionArrived(QNetworkReply *reply);
    QByteArray DiscoveryAccount();
    void PostDiscovery(const QByteArray &body, QNetworkReply **reply);
    // The stations of one file's bytes: a ".xml" file is a broadcaster's
    // profile list, anything else CSV.
    static std::vector<StationProfile> ReadStations(const QByteArray &data,
                                                    const QByteArray &fileName,
                                                    int lockedDefault);
    QEventLoop *waitLoop_ = nullptr;
    int redirectCount_ = 0;
    bool abortingReplies_ = false;

    // The station rows of the list by their user data; made with the list.
    QHash<int, QTreeWidgetItem *> rowOfPlace_;

    Ui::choosestation *ui = nullptr;
    QNetworkAccessManager *networkManager = nullptr;
};
