/*
 * Runs a python3 script as a web server on loopback and exchanges data with it through files in a
 * temporary folder: Serve writes what can be fetched, the script reports its port in one file and
 * logs requests in another, which Gets parses. Start has to succeed before Base gives a usable
 * address. The first Start with TLS makes the certificates with openssl and adds the test CA to
 * the default TLS configuration of the process.
 */
#include "tests/settings/SmallWebServer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace settingstest {

namespace {

// Holds the paths of the PEM files, not their contents.
struct Certificates {
    std::string serverPem, serverKey, roguePem, rogueKey;
};

// Made once per test program.
const Certificates &Made() {
    // Declared before the certificates because making them writes into this folder; as a static it
    // keeps the files until the program ends.
    static testsupport::TempDir dir;
    static Certificates made = [] {
        Certificates c;
        const std::string ca = dir.File("ca.pem");
        c.serverPem = dir.File("server.pem");
        c.serverKey = dir.File("server.key");
        c.roguePem = dir.File("rogue.pem");
        c.rogueKey = dir.File("rogue.key");
        const std::string ext = dir.File("server.ext");
        testsupport::WriteFile(ext, "subjectAltName=IP:127.0.0.1\n");
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        dir.File("ca.key"), "-out", ca, "-days", "2", "-subj", "/CN=Orvi update CA",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"}));
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", c.serverKey, "-out",
                        dir.File("server.csr"), "-subj", "/CN=127.0.0.1"}));
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"x509", "-req", "-in", dir.File("server.csr"), "-CA", ca, "-CAkey",
                        dir.File("ca.key"), "-CAcreateserial", "-out", c.serverPem, "-days", "2",
                        "-extfile", ext}));
        // Self-signed, but with the same name and address as the server's certificate, so that
        // only the missing trust can make a client refuse it.
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c.rogueKey,
                        "-out", c.roguePem, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"}));
        // Only the CA is added here, never the rogue certificate. The default configuration
        // applies to the whole process and stays changed after the server is gone.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(QString::fromStdString(ca));
        QSslConfiguration::setDefaultConfiguration(config);
        return c;
    }();
    return made;
}

std::string Script() {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/settings/data/small_web_server.py";
}

} // namespace

SmallWebServer::SmallWebServer(Tls tls) : tls_(tls) {
    QDir().mkpath(QString::fromStdString(root_.File("files")));
}

// Members go in reverse order of declaration, so process_ is destroyed before root_, the folder it
// works in.
SmallWebServer::~SmallWebServer() = default;

bool SmallWebServer::Start(std::string *why) {
    std::vector<std::string> args = {Script(), root_.path(), root_.File("port"),
                                     root_.File("gets.log")};
    // A server without TLS never calls Made, so it needs no openssl and leaves the TLS
    // configuration alone.
    if (tls_ != Tls::None) {
        const Certificates &c = Made();
        args.push_back("--tls");
        args.push_back(tls_ == Tls::TestCa ? c.serverPem : c.roguePem);
        args.push_back(tls_ == Tls::TestCa ? c.serverKey : c.rogueKey);
    }
    process_ = std::make_unique<testsupport::PeerProcess>("python3", args);
    if (!process_->Start(why)) {
        return false;
    }
    const std::string portFile = root_.File("port");
    // The port file appearing is the sign that the server listens; the script picks the port,
    // which is not known before.
    if (!process_->WaitUntil([&] { return testsupport::FileExists(portFile); },
                             std::chrono::seconds(20))) {
        *why = "the web server did not listen: " + process_->Log();
        return false;
    }
    port_ = std::stoi(testsupport::ReadFile(portFile));
    return true;
}

QString SmallWebServer::Base() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls_ == Tls::None ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(port_);
}

void SmallWebServer::Serve(const std::string &path, const std::string &bytes) const {
    const std::string file = root_.File("files/" + path);
    // The path may hold folders: "a/b.txt" needs files/a to exist before the file is written.
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
    testsupport::WriteFile(file, bytes);
}

std::vector<SeenGet> SmallWebServer::Gets() const {
    std::vector<SeenGet> seen;
    const std::string logFile = root_.File("gets.log");
    // A log that does not exist yet counts as no requests.
    if (!testsupport::FileExists(logFile)) {
        return seen;
    }
    const QByteArray log = QByteArray::fromStdString(testsupport::ReadFile(logFile));
    for (const QByteArray &line : log.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        // A line that is no JSON object still adds an entry, with an empty path and no headers, so
        // the number of entries stays the number of lines.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        SeenGet get;
        get.path = o.value(QStringLiteral("path")).toString();
        const QJsonObject headers = o.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            get.headers.insert(it.key(), it.value().toString());
        }
        seen.push_back(get);
    }
    return seen;
}

} // namespace settingstest
