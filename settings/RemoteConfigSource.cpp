#include "settings/RemoteConfigSource.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "engine/base/Trace.h"
#include "settings/GuardedGet.h"
#include "settings/RemoteConfigValues.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTimer>

namespace {

const char kLocationKey[] = "Options/RemoteConfigURL";

// The address as a trace may show it: never a user name or password.
QByteArray Shown(const QUrl &location) {
    return location.toString(QUrl::RemoveUserInfo).toUtf8();
}

} // namespace

RemoteConfigSource::RemoteConfigSource(QObject *parent) : QObject(parent) {
    manager_ = new QNetworkAccessManager(this);
    AddNetWorkProxy(manager_);
    connect(manager_, &QNetworkAccessManager::finished, this, &RemoteConfigSource::ReplyFinished);
    // Once the receivers are wired and the event loop runs.
    QTimer::singleShot(0, this, &RemoteConfigSource::FetchAtStart);
}

RemoteConfigSource::~RemoteConfigSource() {
    DropPendingReply(&pending_);
}

QUrl RemoteConfigSource::ConfiguredLocation() {
    if (inisettings == nullptr) {
        return QUrl();
    }
    const QString text = inisettings->value(QLatin1String(kLocationKey), QString()).toString();
    if (text.isEmpty()) {
        return QUrl();
    }
    if (text.startsWith(QLatin1Char('/'))) {
        return QUrl::fromLocalFile(QDir::cleanPath(text));
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return QUrl();
    }
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        return url;
    }
    if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile())) {
        return url;
    }
    return QUrl();
}

void RemoteConfigSource::FetchAtStart() {
    if (inisettings != nullptr &&
        !inisettings->value(QLatin1String(kLocationKey), QString()).toString().isEmpty()) {
        requestConfig();
    }
}

void RemoteConfigSource::requestConfig() {
    DropPendingReply(&pending_);
    const QUrl location = ConfiguredLocation();
    if (location.isEmpty()) {
        Fail(location, "no usable location set");
        return;
    }
    if (location.isLocalFile()) {
        ReadFile(location);
        return;
    }
    pending_ = StartGuardedGet(manager_, location);
}

void RemoteConfigSource::ReadFile(const QUrl &location) {
    QFile file(location.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(location, "cannot read the file");
        return;
    }
    const QByteArray body = file.read(kGuardedMaxBodyBytes + 1);
    if (body.size() > kGuardedMaxBodyBytes) {
        Fail(location, "the file is too large");
        return;
    }
    Deliver(body, location);
}

void RemoteConfigSource::ReplyFinished(QNetworkReply *reply) {
    reply->deleteLater();
    if (reply != pending_) {
        return;
    }
    pending_ = nullptr;
    QByteArray body;
    if (!TakeGuardedBody(reply, &body)) {
        // The error's number, not its text: Qt's texts can quote the whole
        // address, user and password included.
        TraceL(1, "Remote configuration %s: network error %d", Shown(reply->request().url()).constData(),
               static_cast<int>(reply->error()));
        emit updateWithJSON(QJsonObject());
        return;
    }
    Deliver(body, reply->request().url());
}

void RemoteConfigSource::Deliver(const QByteArray &body, const QUrl &location) {
    const std::optional<QJsonObject> config = remoteconfig::ParseBody(body);
    if (!config) {
        Fail(location, "not a JSON object");
        return;
    }
    emit updateWithJSON(*config);
}

void RemoteConfigSource::Fail(const QUrl &location, const char *reason) {
    TraceL(1, "Remote configuration %s: %s", Shown(location).constData(), reason);
    emit updateWithJSON(QJsonObject());
}
