/*
 * Fetches a versions file over HTTPS, stores what it says in the settings and offers a newer
 * version in a dialog. The constructor loads the last stored answer; with autoCheck it offers that
 * first and then asks again if the last check is old enough. CheckForUpdates keeps one request at
 * a time in pending_, and replyFinished accepts only that one, parses and stores its content and
 * calls TestAndShow if the answer came quickly. A slow answer is offered by a later TestAndShow,
 * for instance at the next start.
 */
#include "settings/swupdate.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "settings/GuardedGet.h"
#include "settings/VersionsFile.h"
#include "settings/WebAddressOpener.h"
#include "ui_swupdate.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTextDocument>

namespace {

const char kLastKey[] = "Update check/last";
const char kLastVersionKey[] = "Update check/lastversion";
const char kLastDownloadKey[] = "Update check/lastdownload";
const char kLastHistoryKey[] = "Update check/lasthistory";
const char kLastInstructionsKey[] = "Update check/lastinstructions";
const char kSkipVersionKey[] = "Update check/skipversion";

const char kVersionsFilePath[] = "/versions/OrviLiveFL_MAC_versions.txt";
const char kProductName[] = "ORVI LIVE Fieldline";

// A check runs when the last one is at least this many days old.
constexpr qint64 kCheckEveryDays = 2;

// A missing key reads as "0". As a download address this has no scheme, so IsWebAddress refuses it
// and the Download button stays hidden.
QString StoredText(const char *key) {
    return inisettings->value(QLatin1String(key), QStringLiteral("0")).toString();
}

// Only a web address goes to the browser; any other scheme could start
// another program.
bool IsWebAddress(const QString &address) {
    const QUrl url(address);
    return !address.isEmpty() && url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

} // namespace

QString DefaultUpdateServer() { return QStringLiteral(ORVI_UPDATE_SERVER_ADDRESS); }

swupdate::swupdate(QWidget *parent, bool autoCheck, const QString &serverAddress)
    : QDialog(parent), ui(new Ui::swupdate), serverAddress_(serverAddress) {
    ui->setupUi(this);
    manager_ = new QNetworkAccessManager(this);
    AddNetWorkProxy(manager_);
    connect(manager_, &QNetworkAccessManager::finished, this, &swupdate::replyFinished);
    connect(manager_, &QNetworkAccessManager::sslErrors, this, &swupdate::sslErrors);

    const QDate today = QDate::currentDate();
    QDate last = inisettings->value(QLatin1String(kLastKey)).toDate();
    // The first start only notes today's date. The difference below is then 0 days, so the first
    // automatic request comes two days later at the earliest.
    if (!last.isValid()) {
        last = today;
        inisettings->setValue(QLatin1String(kLastKey), today);
    }
    latestVersion_ = StoredText(kLastVersionKey);
    downloadAddress_ = StoredText(kLastDownloadKey);
    history_ = StoredText(kLastHistoryKey);
    instructions_ = StoredText(kLastInstructionsKey);
    skippedVersion_ = StoredText(kSkipVersionKey);
    runningVersion_ = QLatin1String(version);

    if (autoCheck) {
        TestAndShow();
        const qint64 days = last.daysTo(today);
        // A negative count means that the stored date lies in the future, as after the clock was
        // set back; without this case no check would run until that date had passed.
        if (days >= kCheckEveryDays || days < 0) {
            CheckForUpdates();
        }
    }
}

swupdate::~swupdate() {
    // Comes before ui is deleted, since a reply that finished later could lead through
    // replyFinished to widgets that are gone.
    DropPendingReply(&pending_);
    delete ui;
}

void swupdate::retranslate() { ui->retranslateUi(this); }

QUrl swupdate::VersionsFileUrl() const {
    QString base = serverAddress_;
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    const QUrl url(base + QLatin1String(kVersionsFilePath));
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return QUrl();
    }
    return url;
}

void swupdate::CheckForUpdates() {
    // Noted before the request is sent, so a check that fails or has no address counts as well and
    // the next automatic one waits its two days.
    inisettings->setValue(QLatin1String(kLastKey), QDate::currentDate());
    sinceRequest_.start();
    DropPendingReply(&pending_);
    const QUrl url = VersionsFileUrl();
    if (url.isEmpty()) {
        return;
    }
    pending_ = StartGuardedGet(manager_, url);
}

void swupdate::replyFinished(QNetworkReply *reply) {
    // Done for every reply, also one no longer wanted. Deleting it directly would destroy the
    // object while its signal is still being delivered.
    reply->deleteLater();
    if (reply != pending_) {
        return;
    }
    // Cleared before the body is examined, so that a failed request does not remain as the pending
    // one. On failure the earlier stored results stay untouched.
    pending_ = nullptr;
    QByteArray body;
    if (!TakeGuardedBody(reply, &body)) {
        return;
    }
    const VersionsFileContent content = ParseVersionsFile(body, runningVersion_);
    if (content.hasVersion) {
        latestVersion_ = content.version;
    }
    if (content.hasDownload) {
        downloadAddress_ = content.download;
    }
    // Version and address keep their old values when the file lacks them, but these two texts are
    // replaced even by empty ones, so that old notes do not appear beside a new version.
    instructions_ = content.instructions;
    history_ = content.history;
    inisettings->setValue(QLatin1String(kLastVersionKey), latestVersion_);
    inisettings->setValue(QLatin1String(kLastDownloadKey), downloadAddress_);
    inisettings->setValue(QLatin1String(kLastHistoryKey), history_);
    inisettings->setValue(QLatin1String(kLastInstructionsKey), instructions_);
    if (sinceRequest_.elapsed() <= kShowAnswerWithinMs) {
        TestAndShow();
    }
}

void swupdate::sslErrors(QNetworkReply *reply, const QList<QSslError> &errors) {
    // Not ignored: the request ends with an error and nothing is learned.
    Q_UNUSED(reply)
    Q_UNUSED(errors)
}

bool swupdate::TestAndShow() {
    // Skipping holds back one version only: with 2.1 skipped and 2.0 running, 2.1 is not offered
    // but 2.2 is.
    if (compareversion(latestVersion_, skippedVersion_) == 0) {
        return false;
    }
    if (compareversion(latestVersion_, runningVersion_) != 1) {
        return false;
    }
    const QString product = QLatin1String(kProductName);
    QString message;
    if (!instructions_.isEmpty()) {
        // One arg() call with all values replaces the markers in a single pass, so a "%2" inside
        // the fetched instructions is left as it is.
        message = tr("A newer version of %1 is available: %2\n%3\nVersion history since your "
                     "version %4:")
                      .arg(product, latestVersion_, instructions_, runningVersion_);
    } else {
        message = tr("A newer version of %1 is available: %2\nVersion history since your version "
                     "%3:")
                      .arg(product, latestVersion_, runningVersion_);
    }
    ui->label->setText(message);
    if (Qt::mightBeRichText(history_)) {
        ui->historyText->setHtml(history_);
    } else {
        ui->historyText->setPlainText(history_);
    }
    ui->Download->setVisible(IsWebAddress(downloadAddress_));
    show();
    return true;
}

int swupdate::compareversion(QString newv, QString oldv) { return CompareVersions(newv, oldv); }

void swupdate::myTimer() { CheckForUpdates(); }

void swupdate::on_Download_clicked() {
    // The program ends only when the browser took the address; otherwise
    // the user keeps the dialog and the running program.
    if (IsWebAddress(downloadAddress_) && OpenWebAddress(QUrl(downloadAddress_))) {
        emit quitmain();
    }
}

void swupdate::on_Skip_clicked() {
    inisettings->setValue(QLatin1String(kSkipVersionKey), latestVersion_);
    emit hideme();
}

void swupdate::on_Cancel_clicked() { emit hideme(); }
