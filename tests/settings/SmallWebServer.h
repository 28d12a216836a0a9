// A python3 web server on loopback (data/small_web_server.py) for the update
// check and the remote configuration: plain HTTP, HTTPS with a test CA that
// openssl makes per run (trusted by this test process only, through the
// default TLS configuration), or HTTPS with a certificate nobody vouches
// for. It logs every request; tests read the log back.
#pragma once

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <QMap>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace settingstest {

struct SeenGet {
    QString path;
    QMap<QString, QString> headers;
};

class SmallWebServer {
  public:
    enum class Tls { None, TestCa, Untrusted };
    explicit SmallWebServer(Tls tls);
    ~SmallWebServer();

    // False with the reason when it did not listen within 20 s.
    bool Start(std::string *why);
    // "https://127.0.0.1:<port>" (or http://).
    QString Base() const;
    void Serve(const std::string &path, const std::string &bytes) const;
    std::vector<SeenGet> Gets() const;

  private:
    Tls tls_;
    testsupport::TempDir root_;
    std::unique_ptr<testsupport::PeerProcess> process_;
    int port_ = 0;
};

} // namespace settingstest
