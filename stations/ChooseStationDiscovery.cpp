// Discovery phone books: a broadcaster's service, below the address of the
// configured phone book, hands an authenticated user its filter list and,
// per filter option, the user agents that match; each option's list becomes
// a phone book named after it. One request is outstanding at a time; the
// run blocks its caller like a download. GUI thread only.
#include "stations/choosestation.h"

#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"
#include "stations/DownloadAddresses.h"
#include "stations/PhoneBookFiles.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

void choosestation::AddPhonebookFromQzenDiscovery() {
    if (downloadState == 1) {
        return;
    }
    // The account is posted only to the service of the configured phone
    // book, never to wherever the last download went.
    const QString configured =
        inisettings->value(QStringLiteral("Options/pbURL"), QString()).toString();
    if (configured.isEmpty() ||
        !SameService(QUrl(lastDownloadUrl), QUrl(CompletedAddress(configured)))) {
        downloadState = -1;
        return;
    }
    downloadState = 1;
    sslErrorText.clear();
    discoveryRequest = QNetworkRequest(QUrl(lastDownloadUrl + QStringLiteral("/filters")));
    discoveryRequest.setRawHeader("User-Agent", WebUserAgent);
    discoveryRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                               QByteArray("application/x-www-form-urlencoded"));
    PostDiscovery(DiscoveryAccount(), &filtersReply);
    WaitForReply();
}

QByteArray choosestation::DiscoveryAccount() {
    QString none;
    QString user;
    QString password;
    emit GetPhonebookCredentials(none, &user, &password);
    user += QLatin1Char('@') +
            inisettings->value(QStringLiteral("Options/DefaultSipServer"), QString()).toString();
    // As configured, unencoded: the service reads them so.
    return (QStringLiteral("username=") + user + QStringLiteral("&pwdhash=") + password).toUtf8();
}

void choosestation::PostDiscovery(const QByteArray &body, QNetworkReply **reply) {
    postData = body;
    discoveryRequest.setHeader(QNetworkRequest::ContentLengthHeader, postData.size());
    *reply = Guarded(networkManager->post(discoveryRequest, postData));
}

bool choosestation::RequestNextQzenFilter() {
    const int count = static_cast<int>(discoveryFilters.size());
    const auto optionCount = [this](int filter) {
        return static_cast<int>(discoveryFilters[static_cast<size_t>(filter)].options.size());
    };
    if (filterIndex < 0) {
        filterIndex = 0;
        optionIndex = 0;
    } else if (filterIndex < count && ++optionIndex >= optionCount(filterIndex)) {
        ++filterIndex;
        optionIndex = 0;
    }
    while (filterIndex < count && optionCount(filterIndex) == 0) {
        ++filterIndex;
    }
    if (filterIndex >= count) {
        return true;
    }
    const QzenFilter &filter = discoveryFilters[static_cast<size_t>(filterIndex)];
    const QString option =
        QString::fromStdString(filter.options[static_cast<size_t>(optionIndex)]);
    PostDiscovery(DiscoveryAccount() + '&' + FormEncoded(QString::fromStdString(filter.name)) +
                      '=' + FormEncoded(option),
                  &filterReply);
    return false;
}

bool choosestation::RequestAllQzenUserAgents() {
    // Only below the address a discovery run has checked.
    if (downloadState == 1 || discoveryRequest.url().isEmpty()) {
        return false;
    }
    downloadState = 1;
    PostDiscovery(DiscoveryAccount(), &userAgentsReply);
    return false;
}

void choosestation::FiltersArrived(QNetworkReply *reply) {
    const QByteArray data = reply->readAll();
    ForgetReply(reply);
    // Kept for whoever looks into a run; the program does not read it.
    const QString copy = inipath + QStringLiteral("qzenfilters.xml");
    QFile::remove(copy);
    WritePrivateFile(copy, data);
    discoveryFilters = ParseQzenFilters(data.constData(), static_cast<size_t>(data.size()));
    filterIndex = -1;
    optionIndex = 0;
    discoveryRequest.setUrl(QUrl(lastDownloadUrl + QStringLiteral("/useragents")));
    discoveryRequest.setRawHeader("User-Agent", WebUserAgent);
    discoveryRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                               QByteArray("application/x-www-form-urlencoded"));
    EndWait(RequestNextQzenFilter() ? -1 : 1);
}

void choosestation::OptionArrived(QNetworkReply *reply) {
    const QByteArray data = reply->readAll();
    ForgetReply(reply);
    const QzenFilter &filter = discoveryFilters[static_cast<size_t>(filterIndex)];
    const QString fileName = OptionFileName(
        QString::fromStdString(filter.options[static_cast<size_t>(optionIndex)]));
    // An option too long for a file name is passed over.
    if (!fileName.isEmpty()) {
        QzenAddPhonebookFromData(data, fileName);
    }
    EndWait(RequestNextQzenFilter() ? -1 : 1);
}

void choosestation::QzenAddPhonebookFromData(QByteArray data, QString fileName) {
    StoreBook(data, fileName, fileName);
}
