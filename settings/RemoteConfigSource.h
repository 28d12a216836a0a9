// Where the remote configuration comes from: the one location the user or
// an administrator set under "Options/RemoteConfigURL" in the settings file,
// an https:// address or a local file (absolute path or file: URL). It
// fetches once when the event loop first runs and again at every
// requestConfig(); nothing else (no socket, link, command line or timer)
// makes it fetch. Each fetch ends in one updateWithJSON (a fetch replaced
// by a newer one before it ended in none): the object found, or {} on any
// failure, which leaves every setting as it was.
// GUI thread only.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class RemoteConfigSource : public QObject {
    Q_OBJECT

  public:
    explicit RemoteConfigSource(QObject *parent = nullptr);
    ~RemoteConfigSource() override;

    // The location as the settings give it; an empty URL when none is set
    // or it is neither an https:// address nor a local file.
    static QUrl ConfiguredLocation();

  signals:
    void updateWithJSON(QJsonObject config);

  public slots:
    void requestConfig();

  private:
    void FetchAtStart();
    void ReadFile(const QUrl &location);
    void ReplyFinished(QNetworkReply *reply);
    // Emits the body's object, or {} with a trace line naming the reason.
    void Deliver(const QByteArray &body, const QUrl &location);
    void Fail(const QUrl &location, const char *reason);

    QNetworkAccessManager *manager_ = nullptr;
    QPointer<QNetworkReply> pending_;
};
