/*
 * Runs a python3 phone-book server as a child process and wires a station chooser to it for the
 * download tests. Test and server talk through files in one temporary folder: served files, POST
 * answers and the expected account go in, the port and the request log come out. The constructor
 * prepares that folder, so content can be placed before or after Start(), but addresses are usable
 * only once Start() has read the port. For the TLS modes Start() also has the certificates made,
 * which adds the test CA to the process-wide Qt defaults.
 */
#include "tests/stations/download/DownloadFixture.h"

#include "app/common/AppGlobals.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cstdlib>

namespace downloadtest {

namespace {

// Without ORVI_SOURCE_DIR the script is looked up from the current folder, so the tests must then
// run from the source root.
std::string ServerScript() {
    const char *root = std::getenv("ORVI_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") +
           "/tests/stations/download/phonebook_server.py";
}

} // namespace

// Both statics are set up on the first call only, so openssl runs once however many servers ask.
// The folder is declared first and therefore outlives the paths that point into it.
const TestCertificates &Certificates() {
    static testsupport::TempDir dir;
    static TestCertificates made = [] {
        TestCertificates c;
        c.caPem = dir.File("ca.pem");
        c.serverPem = dir.File("server.pem");
        c.serverKey = dir.File("server.key");
        c.roguePem = dir.File("rogue.pem");
        c.rogueKey = dir.File("rogue.key");
        const std::string ext = dir.File("server.ext");
        testsupport::WriteFile(ext, "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
        // EXPECT_TRUE and not ASSERT_TRUE, because the latter cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        dir.File("ca.key"), "-out", c.caPem, "-days", "2", "-subj",
                        "/CN=Orvi test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"}));
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", c.serverKey, "-out",
                        dir.File("server.csr"), "-subj", "/CN=127.0.0.1"}));
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"x509", "-req", "-in", dir.File("server.csr"), "-CA", c.caPem, "-CAkey",
                        dir.File("ca.key"), "-CAcreateserial", "-out", c.serverPem, "-days", "2",
                        "-extfile", ext}));
        // Self-signed, but naming the right address, so the missing trust is what a client objects
        // to and not a wrong host name.
        EXPECT_TRUE(testsupport::RunTool(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", c.rogueKey,
                        "-out", c.roguePem, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"}));
        // The test process trusts the test CA; the program itself never
        // changes the trusted set.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // The defaults have to be extended before a connection takes its configuration from them.
        // Both TLS modes get here through Start().
        config.addCaCertificates(QString::fromStdString(c.caPem));
        QSslConfiguration::setDefaultConfiguration(config);
        return c;
    }();
    return made;
}

PhonebookServer::PhonebookServer(Tls tls) : tls_(tls) {
    testsupport::WriteFile(root_.File("expected-auth"), "");
    // Answer() writes straight into its folder and makes none itself, so the folder has to exist
    // from here on.
    QDir().mkpath(QString::fromStdString(root_.File("files")));
    QDir().mkpath(QString::fromStdString(root_.File("answers")));
}

bool PhonebookServer::Start(std::string *why) {
    std::vector<std::string> args = {ServerScript(), root_.path(), root_.File("port"),
                                     root_.File("requests.log")};
    if (tls_ != Tls::None) {
        const TestCertificates &c = Certificates();
        args.push_back("--tls");
        // Certificate and key have to come from the same pair, so both lines choose by the same
        // test.
        args.push_back(tls_ == Tls::TestCa ? c.serverPem : c.roguePem);
        args.push_back(tls_ == Tls::TestCa ? c.serverKey : c.rogueKey);
    }
    // process_ is declared after root_ and so is destroyed before the folder the server works in.
    process_ = std::make_unique<testsupport::PeerProcess>("python3", args);
    if (!process_->Start(why)) {
        return false;
    }
    const std::string portFile = root_.File("port");
    // The port file appearing is the sign that the server listens; a started process alone does
    // not mean it takes connections yet.
    if (!process_->WaitUntil([&] { return testsupport::FileExists(portFile); },
                             std::chrono::seconds(20))) {
        *why = "the phone-book server did not listen: " + process_->Log();
        return false;
    }
    port_ = std::stoi(testsupport::ReadFile(portFile));
    return true;
}

QString PhonebookServer::HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString PhonebookServer::Base() const {
    return (tls_ == Tls::None ? QStringLiteral("http://") : QStringLiteral("https://")) +
           HostPort();
}

void PhonebookServer::ServeFile(const std::string &name, const std::string &bytes) const {
    const std::string path = FilePath(name);
    // A name may hold folders: "a/b.csv" needs "files/a" made first.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    testsupport::WriteFile(path, bytes);
}

void PhonebookServer::Answer(const std::string &name, const std::string &bytes) const {
    testsupport::WriteFile(root_.File("answers/" + name), bytes);
}

std::string PhonebookServer::FilePath(const std::string &name) const {
    return root_.File("files/" + name);
}

void PhonebookServer::ExpectAuthorization(const std::string &value) const {
    testsupport::WriteFile(root_.File("expected-auth"), value);
}

// Reads the whole log anew on each call, so indexes count from the server's first request and not
// from the previous call.
std::vector<SeenRequest> PhonebookServer::Requests() const {
    std::vector<SeenRequest> seen;
    const QByteArray log = QByteArray::fromStdString(testsupport::ReadFile(root_.File("requests.log")));
    for (const QByteArray &line : log.split('\n')) {
        // The line end after the last record leaves an empty piece in the split.
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        SeenRequest r;
        r.method = o.value(QStringLiteral("method")).toString();
        r.path = o.value(QStringLiteral("path")).toString();
        const QJsonObject headers = o.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            r.headers.insert(it.key(), it.value().toString());
        }
        // The log holds the body as text with one character per byte; Latin-1 turns each character
        // up to U+00FF back into its byte.
        r.body = o.value(QStringLiteral("body")).toString().toLatin1();
        seen.push_back(r);
    }
    return seen;
}

DownloadTest::DownloadTest() {
    // A global, set before a chooser is started, so that requests carry a known value.
    WebUserAgent = "OrviLiveFL(_test_)MAC";
}

// A function of its own because ASSERT_TRUE needs a void one. A failure leaves this function only,
// and the caller runs on.
void DownloadTest::StartServer(PhonebookServer &which) {
    std::string why;
    ASSERT_TRUE(which.Start(&why)) << why;
}

// The connections belong to the chooser Start() returns, so a test that restarts has to call this
// again. The account handler is connected directly because the emitter reads the two strings as
// soon as the signal returns; a queued call would fill them too late.
choosestation &DownloadTest::StartWired() {
    choosestation &c = Start();
    // As the settings dialog answers: the account for an empty address or
    // the configured one, exactly as typed.
    QObject::connect(
        &c, &choosestation::GetPhonebookCredentials, &c,
        [this](QString &url, QString *user, QString *password) {
            const QString configured = Settings().value(QStringLiteral("Options/pbURL")).toString();
            if (!url.isEmpty() && url != configured) {
                return;
            }
            *user = accountUser;
            *password = accountPassword;
        },
        Qt::DirectConnection);
    QObject::connect(&c, &choosestation::PhonebookFromInternetOk, &c, [this] { ++loadedSignals; });
    // Tests wait seconds, not half a minute, for a silent server.
    c.transferTimeoutMs = 1500;
    return c;
}

// The handler reads the setting and both members when it is asked, so this works before and after
// StartWired().
void DownloadTest::Configure(const QString &url, const QString &user, const QString &password) {
    Settings().setValue(QStringLiteral("Options/pbURL"), url);
    accountUser = user;
    accountPassword = password;
}

// The result is true after an error or a refused request. False does not prove a stored book: data
// without stations and a built-in name give false too.
bool DownloadTest::Download(const QString &url) { return chooser->AddPhonebookFromInternet(url); }

QStringList DownloadTest::BoxTexts() const {
    QStringList texts;
    // Boxes pile up over a test's downloads; a test that wants those of one download clears the
    // list first.
    for (const ShownBox &box : boxes) {
        texts << box.title + QStringLiteral(": ") + box.text;
    }
    return texts;
}

} // namespace downloadtest
