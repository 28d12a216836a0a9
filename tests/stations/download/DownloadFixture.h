// The station chooser's downloads against a python3 web server on loopback
// (phonebook_server.py beside this file): plain HTTP, HTTPS with a test CA
// made by openssl, and HTTPS with a certificate nobody vouches for. The
// server records every request; tests read them back.
#pragma once

#include "tests/stations/chooser/ChooserFixture.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace downloadtest {

// One request as the server saw it.
struct SeenRequest {
    QString method;
    QString path;
    QMap<QString, QString> headers; // names as sent
    QByteArray body;
};

class PhonebookServer {
  public:
    enum class Tls { None, TestCa, Untrusted };
    explicit PhonebookServer(Tls tls = Tls::None);

    // Starts the server; false with the reason when it did not listen
    // within 20 s.
    bool Start(std::string *why);
    // "127.0.0.1:<port>" and the same with the scheme.
    QString HostPort() const;
    QString Base() const;
    // Files GET serves and answers POST gives.
    void ServeFile(const std::string &name, const std::string &bytes) const;
    void Answer(const std::string &name, const std::string &bytes) const;
    std::string FilePath(const std::string &name) const;
    // The "Authorization" value /auth/ paths want.
    void ExpectAuthorization(const std::string &value) const;
    std::vector<SeenRequest> Requests() const;

  private:
    Tls tls_;
    testsupport::TempDir root_;
    std::unique_ptr<testsupport::PeerProcess> process_;
    int port_ = 0;
};

// Certificates made once per test program: a CA the test process trusts,
// a server certificate it signed for 127.0.0.1, and a self-signed one.
struct TestCertificates {
    std::string caPem, serverPem, serverKey, roguePem, rogueKey;
};
const TestCertificates &Certificates();

class DownloadTest : public choosertest::ChooserTest {
  protected:
    DownloadTest();

    // Starts the chooser with the settings dialog's account rule wired in:
    // the account answers an empty address or the configured one.
    choosestation &StartWired();
    // Configures the phone-book address and its account.
    void Configure(const QString &url, const QString &user, const QString &password);
    // Runs a download and counts PhonebookFromInternetOk.
    bool Download(const QString &url);
    // The texts of the message boxes shown, "title: text".
    QStringList BoxTexts() const;
    // Fails the test when the server cannot start.
    void StartServer(PhonebookServer &server);

    PhonebookServer server;
    int loadedSignals = 0;
    QString accountUser, accountPassword;
};

} // namespace downloadtest
