// The update check: fetches the maker's versions file over HTTPS, keeps what
// it learned under "Update check" in the settings store and offers a newer
// version to download or to skip. The main window makes the one instance at
// start. GUI thread only; the network manager delivers its signals there.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QSslError>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class swupdate;
}

// The maker's web server as the build configured it (https only); empty
// when none was configured, and then no request is ever sent.
QString DefaultUpdateServer();

class swupdate : public QDialog {
    Q_OBJECT

  public:
    // With autoCheck set, a stored result is offered at once and a check
    // runs when the last one is two or more days old. serverAddress is the
    // base the versions file lies below ("https://host[:port]").
    swupdate(QWidget *parent, bool autoCheck, const QString &serverAddress = DefaultUpdateServer());
    ~swupdate() override;

    // Re-applies every translated text.
    void retranslate();

    // An answer later than this after its request is stored, not shown: the
    // user has moved on by then [ms].
    static constexpr qint64 kShowAnswerWithinMs = 999;

  signals:
    void hideme();
    // The program should end so that the new version can be installed.
    void quitmain();

  public slots:
    void CheckForUpdates();
    void replyFinished(QNetworkReply *reply);
    void sslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    // Shows the dialog when a newer version than the running one is known
    // and the user has not skipped it; true when shown.
    bool TestAndShow();
    int compareversion(QString newv, QString oldv);
    void myTimer();

  private slots:
    void on_Download_clicked();
    void on_Skip_clicked();
    void on_Cancel_clicked();

  private:
    QUrl VersionsFileUrl() const;

    Ui::swupdate *ui = nullptr;
    QNetworkAccessManager *manager_ = nullptr;
    QString serverAddress_;
    QString latestVersion_;
    QString downloadAddress_;
    QString history_;
    QString instructions_;
    QString skippedVersion_;
    QString runningVersion_;
    // Started with each request: the answer's delay, immune to clock changes.
    QElapsedTimer sinceRequest_;
    QPointer<QNetworkReply> pending_;
};
