// Phone books fetched from web servers. For its caller a download is one
// blocking call: a local event loop runs until the reply has been handled,
// so the window stays live and the process idles while the network works.
// One download (or discovery run) waits at a time; every reply of the
// chooser's network manager arrives in replyFinished. GUI thread only.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "engine/base/Trace.h"
#include "stations/DownloadAddresses.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

namespace {

// A reply given up by the chooser carries the reason under this property;
// the user sees it in place of the network library's "Operation canceled".
const char kGiveUpReason[] = "orviGiveUpReason";

QNetworkRequest DownloadRequest(const QUrl &url) {
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", WebUserAgent);
    // Redirections are followed by the chooser itself, bounded and checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

} // namespace

bool choosestation::AddPhonebookFromInternet(QString url) {
    // The chooser holds the state of one request: a second one is refused
    // as not downloaded.
    if (downloadState == 1) {
        return true;
    }
    downloadState = -1;
    if (url.isEmpty()) {
        return true;
    }
    const QString address = CompletedAddress(url);
    if (!(url.endsWith(QLatin1String(".csv")) || url.endsWith(QLatin1String(".txt"))) ||
        DownloadFileName(address).isEmpty()) {
        ShowCritical(tr("Download error"), tr("Incorrect Phonebook URL"));
        return true;
    }
    downloadState = 1;
    lastDownloadUrl = address;
    redirectCount_ = 0;
    sslErrorText.clear();

    // The account belongs to the configured address. "Update" and the
    // reload pass a book's completed source, so a configured address typed
    // without scheme is matched after the same completion.
    QString accountUrl = url;
    const QString configured =
        inisettings->value(QStringLiteral("Options/pbURL"), QString()).toString();
    if (!configured.isEmpty() && CompletedAddress(configured) == address) {
        accountUrl = configured;
    }
    QString user;
    QString password;
    emit GetPhonebookCredentials(accountUrl, &user, &password);

    QNetworkRequest request = DownloadRequest(QUrl(address));
    if (!user.isEmpty()) {
        request.setRawHeader("Authorization",
                             "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    }
    TraceL(2, "Phonebook download %s", WithoutUserInfo(address).toUtf8().constData());
    downloadReply = Guarded(networkManager->get(request));
    if (!WaitForReply()) {
        return true;
    }
    return downloadState != 0;
}

QNetworkReply *choosestation::Guarded(QNetworkReply *reply) {
    // Restarted by every sign of life; a server that stays silent this long
    // is given up.
    auto *idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(transferTimeoutMs);
    const int seconds = (transferTimeoutMs + 999) / 1000;
    connect(idle, &QTimer::timeout, this, [this, reply, seconds] {
        GiveUp(reply, tr("The server sent nothing for %1 s.").arg(seconds));
    });
    const qint64 limitBytes = maxReplyBytes;
    connect(reply, &QNetworkReply::downloadProgress, idle,
            [this, reply, idle, limitBytes](qint64 received, qint64 total) {
                if (received > limitBytes || total > limitBytes) {
                    GiveUp(reply, tr("The reply is larger than %1 MiB.")
                                      .arg(limitBytes / (1024 * 1024)));
                    return;
                }
                idle->start();
            });
    connect(reply, &QNetworkReply::uploadProgress, idle, [idle] { idle->start(); });
    connect(reply, &QNetworkReply::metaDataChanged, idle, [idle] { idle->start(); });
    idle->start();
    return reply;
}

void choosestation::GiveUp(QNetworkReply *reply, const QString &reason) {
    if (reply->isFinished()) {
        return;
    }
    reply->setProperty(kGiveUpReason, reason);
    reply->abort();
}

bool choosestation::WaitForReply() {
    if (downloadState != 1) {
        return true;
    }
    QPointer<choosestation> self(this);
    QEventLoop loop;
    waitLoop_ = &loop;
    loop.exec();
    if (self.isNull()) {
        return false;
    }
    waitLoop_ = nullptr;
    // The application quit while the request waited: it ends unanswered.
    if (downloadState == 1) {
        AbortPending();
    }
    return true;
}

void choosestation::EndWait(int state) {
    downloadState = state;
    if (state != 1 && waitLoop_ != nullptr) {
        waitLoop_->quit();
    }
}

void choosestation::AbortPending() {
    // Replies ended here are dropped without a message: the chooser or the
    // program is going away.
    abortingReplies_ = true;
    for (QNetworkReply *reply : {downloadReply, filtersReply, filterReply, userAgentsReply}) {
        if (reply != nullptr) {
            reply->abort();
        }
    }
    abortingReplies_ = false;
    downloadReply = filtersReply = filterReply = userAgentsReply = nullptr;
    EndWait(-1);
}

void choosestation::ForgetReply(QNetworkReply *reply) {
    for (QNetworkReply **member : {&downloadReply, &filtersReply, &filterReply, &userAgentsReply}) {
        if (*member == reply) {
            *member = nullptr;
        }
    }
    reply->deleteLater();
}

void choosestation::ShowCritical(const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::NoButton, this);
    RunMessageBox(&box);
}

void choosestation::FailDownload(QNetworkReply *reply, const QString &text) {
    ForgetReply(reply);
    ShowCritical(tr("Download error"), WithoutUserInfo(text));
    EndWait(-1);
}

void choosestation::replyFinished(QNetworkReply *reply) {
    if (abortingReplies_) {
        ForgetReply(reply);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        QString text = reply->property(kGiveUpReason).toString();
        if (text.isEmpty()) {
            text = reply->errorString();
            if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
                text += QLatin1Char('\n') + sslErrorText;
            }
        }
        // A failed name look-up reads as a problem of the address typed.
        static const QRegularExpression host(QStringLiteral("Host"),
                                             QRegularExpression::CaseInsensitiveOption);
        text.replace(host, tr("Phonebook URL"));
        FailDownload(reply, text);
        return;
    }
    if (reply == filtersReply) {
        FiltersArrived(reply);
        return;
    }
    if (reply == filterReply) {
        OptionArrived(reply);
        return;
    }
    if (reply == userAgentsReply) {
        const QByteArray data = reply->readAll();
        ForgetReply(reply);
        QzenAddPhonebookFromData(data, QStringLiteral("Qzen discovery.xml"));
        EndWait(-1);
        return;
    }
    if (reply != downloadReply) {
        ForgetReply(reply);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status <= 399) {
        FollowRedirect(reply);
        return;
    }
    const QByteArray data = reply->readAll();
    ForgetReply(reply);
    // After a redirection the name still comes from the address the user
    // gave.
    if (StoreBook(data, DownloadFileName(lastDownloadUrl), lastDownloadUrl)) {
        emit PhonebookFromInternetOk();
    }
    EndWait(0);
}

void choosestation::FollowRedirect(QNetworkReply *reply) {
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (location.isEmpty()) {
        FailDownload(reply, tr("The server redirected the download without naming a target."));
        return;
    }
    const QUrl target = reply->url().resolved(location);
    if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
        FailDownload(reply, tr("The server redirected the download to an address that is "
                               "not http or https."));
        return;
    }
    if (++redirectCount_ > kMaxRedirects) {
        FailDownload(reply, tr("The server redirected the download more than %1 times.")
                                .arg(kMaxRedirects));
        return;
    }
    ForgetReply(reply);
    // The account goes to the address the user gave, never further.
    downloadReply = Guarded(networkManager->get(DownloadRequest(target)));
}

bool choosestation::StoreBook(const QByteArray &data, const QString &fileName,
                              const QString &source) {
    if (IsBuiltInBookName(fileName)) {
        ShowCritical(tr("Filename error"),
                     tr("Can not overwrite local phonebook.\nPlease rename it on your webserver."));
        return false;
    }
    const QByteArray name = fileName.toUtf8();
    // Read first: data without stations leaves a book of that name and its
    // file as they were.
    const int lockedDefault = phoneBookCount > 1 ? 1 : 0;
    if (ReadStations(data, name, lockedDefault).empty()) {
        return false;
    }
    int old = -1;
    for (int b = 0; b < phoneBookCount; ++b) {
        if (phoneBooks[b]->fileName() == name) {
            old = b;
        }
    }
    if (old >= 0) {
        RemovePhonebook(old);
    }
    if (LoadPhonebookFromData(data, name, source.toUtf8()) == 0) {
        return false;
    }
    WritePhonebookFile(fileName, data);
    if (old >= 0) {
        SetStation(inisettings->value(QStringLiteral("Stations/lastphonebook")).toString(),
                   inisettings->value(QStringLiteral("Stations/laststation")).toString());
    }
    InitStationList(true);
    inisettings->setValue(QStringLiteral("Phonebooks/") + fileName, source);
    return true;
}

void choosestation::sslErrors(QNetworkReply *reply, QList<QSslError> errors) {
    Q_UNUSED(reply)
    // Not ignored: the handshake fails and replyFinished reports these.
    for (const QSslError &error : errors) {
        sslErrorText += error.errorString() + QLatin1Char('\n');
    }
}

void choosestation::reloadDefaultUrl() {
    if (!inisettings->value(QStringLiteral("Options/pbAutoLoad"), false).toBool()) {
        return;
    }
    const QString url = inisettings->value(QStringLiteral("Options/pbURL"), QString()).toString();
    if (!url.isEmpty()) {
        AddPhonebookFromInternet(url);
    }
}

void choosestation::updateWithJSON(QJsonObject config) {
    QPointer<choosestation> self(this);
    for (const char *key : {"pb_url", "pb_nbr_url"}) {
        const QString url = config.value(QLatin1String(key)).toString();
        if (!url.isEmpty()) {
            AddPhonebookFromInternet(url);
            if (self.isNull()) {
                return;
            }
        }
    }
}

void choosestation::on_Reload_clicked() {
    // Taken first: each download changes the list. A file whose stations
    // fill several books is fetched once.
    QStringList sources;
    for (int b = 0; b < phoneBookCount; ++b) {
        const QString source = QString::fromUtf8(phoneBooks[b]->source());
        if (source.startsWith(QLatin1String("http")) && !sources.contains(source)) {
            sources << source;
        }
    }
    QPointer<choosestation> self(this);
    for (const QString &source : sources) {
        AddPhonebookFromInternet(source);
        if (self.isNull()) {
            return;
        }
    }
}
