#include "tests/support/KamailioRegistrar.h"

#include "tests/support/FreePort.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

std::string Kamcmd(const std::string &socket, const std::string &command, int *code) {
    std::string out;
    *code = testsupport::RunProgram("kamcmd", {"-s", "unix:" + socket, command}, &out,
                                    std::chrono::seconds(5));
    return out;
}

std::vector<std::string> Split(const std::string &line, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

KamailioRegistrar::KamailioRegistrar(std::map<std::string, std::string> users, bool withTls)
    : users_(std::move(users)), withTls_(withTls) {}

KamailioRegistrar::~KamailioRegistrar() {
    if (process_) {
        process_->Stop();
    }
}

bool KamailioRegistrar::MakeCertificates(std::string *error) {
    const std::string d = dir_.path() + "/";
    const std::string subject = tlsName_.empty() ? "127.0.0.1" : tlsName_;
    testsupport::WriteFile(d + "san.cnf",
                           "subjectAltName=" + std::string(tlsName_.empty() ? "IP:" : "DNS:") +
                               subject + "\n");
    const std::vector<std::vector<std::string>> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "ca.key", "-out",
         d + "ca.pem", "-days", "2", "-subj", "/CN=Orvi Test CA"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "server.key", "-out",
         d + "server.csr", "-subj", "/CN=" + subject},
        {"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
         "-CAcreateserial", "-out", d + "server.pem", "-days", "2", "-extfile", d + "san.cnf"},
    };
    for (const auto &args : steps) {
        std::string out;
        if (testsupport::RunProgram("openssl", args, &out, std::chrono::seconds(30)) != 0) {
            *error = "openssl failed: " + out;
            return false;
        }
    }
    testsupport::WriteFile(d + "tls.cfg", "[server:default]\nmethod = TLSv1.2+\n"
                                          "verify_certificate = no\nrequire_certificate = no\n"
                                          "private_key = " +
                                              d +
                                              "server.key\n"
                                              "certificate = " +
                                              d +
                                              "server.pem\n\n"
                                              "[client:default]\nverify_certificate = no\n"
                                              "require_certificate = no\n");
    return true;
}

void KamailioRegistrar::EnablePresence(int maxExpiresS) {
    presence_ = true;
    maxExpiresS_ = maxExpiresS;
}

std::string KamailioRegistrar::WriteConfig() const {
    std::ostringstream c;
    c << "#!KAMAILIO\n"
         "debug=2\nlog_stderror=yes\nchildren=1\ntcp_children=1\nauto_aliases=no\n"
         "mpath=\"/usr/lib/x86_64-linux-gnu/kamailio/modules/\"\n";
    c << "listen=udp:127.0.0.1:" << udpPort_ << "\n";
    c << "listen=udp:[::1]:" << udp6Port_ << "\n";
    c << "listen=tcp:127.0.0.1:" << tcpPort_ << "\n";
    for (const std::string &extra : extraUdpListeners_) {
        c << "listen=udp:" << extra << "\n";
    }
    if (withTls_) {
        c << "enable_tls=yes\nlisten=tls:127.0.0.1:" << tlsPort_ << "\n";
        c << "loadmodule \"tls.so\"\nmodparam(\"tls\", \"config\", \"" << dir_.File("tls.cfg")
          << "\")\n";
    }
    for (const char *m : {"kex", "corex", "tm", "sl", "pv", "xlog", "auth", "usrloc", "registrar",
                          "ctl", "jsonrpcs"}) {
        c << "loadmodule \"" << m << ".so\"\n";
    }
    if (presence_) {
        const std::string db = "text://" + dir_.File("db");
        for (const char *m : {"db_text", "presence", "presence_xml"}) {
            c << "loadmodule \"" << m << ".so\"\n";
        }
        c << "modparam(\"presence\", \"db_url\", \"" << db << "\")\n"
          << "modparam(\"presence\", \"server_address\", \"sip:127.0.0.1:" << udpPort_ << "\")\n"
          << "modparam(\"presence_xml\", \"db_url\", \"" << db << "\")\n"
          << "modparam(\"presence_xml\", \"force_active\", 1)\n"
          << "modparam(\"registrar\", \"min_expires\", 1)\n"
          << "modparam(\"registrar\", \"max_expires\", " << maxExpiresS_ << ")\n";
    }
    c << "modparam(\"ctl\", \"binrpc\", \"unix:" << dir_.File("ctl.sock") << "\")\n"
      << "modparam(\"jsonrpcs\", \"transport\", 0)\n"
         "modparam(\"jsonrpcs\", \"fifo_name\", \"\")\n"
         "modparam(\"jsonrpcs\", \"dgram_socket\", \"\")\n"
         "request_route {\n";
    if (presence_) {
        c << "    if ($rm == \"SUBSCRIBE\" || $rm == \"PUBLISH\") {\n"
             "        if ($rm == \"SUBSCRIBE\") {\n"
             "            xlog(\"L_NOTICE\", \"SUBSCRIBE|$tt|$hdr(Event)|$hdr(Accept)|"
             "$hdr(Expires)|$ru|$fu|\\n\");\n"
             "        }\n"
             "        if (!t_newtran()) { sl_reply_error(); exit; }\n"
             "        if ($rm == \"SUBSCRIBE\") { handle_subscribe(); } else { handle_publish(); "
             "}\n"
             "        t_release();\n"
             "        exit;\n"
             "    }\n";
    }
    if (proxy_) {
        c << "    if ($rm != \"REGISTER\") {\n"
             "        xlog(\"L_NOTICE\", \"REQUEST|$rm|$ru|\\n\");\n"
             "        if ($rm == \"CANCEL\") {\n"
             "            if (t_check_trans()) { t_relay(); }\n"
             "            exit;\n"
             "        }\n"
             // An ACK to an answer goes on to its request URI, the callee.
             "        if ($rm == \"ACK\") {\n"
             "            if (t_check_trans()) { t_relay(); exit; }\n"
             "            forward();\n"
             "            exit;\n"
             "        }\n"
             "        if (!lookup(\"location\")) { sl_send_reply(\"404\", \"Not registered\"); "
             "exit; }\n"
             "        t_relay();\n"
             "        exit;\n"
             "    }\n";
    }
    c << "    if ($rm != \"REGISTER\") { sl_send_reply(\"404\", \"Not here\"); exit; }\n"
         "    xlog(\"L_NOTICE\", \"REGISTER|$proto|$fn|$fu|$hdr(Expires)|$hdr(Allow)|$ua|$au|$ar|"
         "$hdr(Contact)|$hdr(Supported)|\\n\");\n";
    if (refuseRegistrations_) {
        c << "    sl_send_reply(\"403\", \"Forbidden\");\n"
             "    exit;\n";
    }
    c << "    $var(pw) = \"\";\n";
    for (const auto &[user, password] : users_) {
        c << "    if ($au == \"" << user << "\") { $var(pw) = \"" << password << "\"; }\n";
    }
    c << "    if ($var(pw) == \"\" || !pv_www_authenticate(\"" << kRealm
      << "\", \"$var(pw)\", \"0\")) {\n"
         "        www_challenge(\""
      << kRealm
      << "\", \"0\");\n"
         "        exit;\n"
         "    }\n"
         "    save(\"location\");\n"
         "}\n";
    if (presence_) {
        // Every reply kamailio receives: the answers to the NOTIFYs presence sends.
        c << "onreply_route {\n"
             "    xlog(\"L_NOTICE\", \"LOCALREPLY|$rm|$rs|\\n\");\n"
             "}\n";
    }
    const std::string path = dir_.File("kamailio.cfg");
    testsupport::WriteFile(path, c.str());
    return path;
}

bool KamailioRegistrar::Start(std::string *error) {
    udpPort_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    udp6Port_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    tcpPort_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp);
    if (withTls_) {
        tlsPort_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp);
        if (!MakeCertificates(error)) {
            return false;
        }
    }
    if (presence_) {
        // The presence tables, empty, with the schema kamailio ships.
        const std::string schema = "/usr/share/kamailio/dbtext/kamailio/";
        std::filesystem::create_directories(dir_.File("db"));
        for (const char *table : {"version", "presentity", "active_watchers", "watchers", "xcap"}) {
            testsupport::WriteFile(dir_.File("db") + "/" + table,
                                   testsupport::ReadFile(schema + table));
        }
    }
    const std::string config = WriteConfig();
    process_ = std::make_unique<testsupport::PeerProcess>(
        "kamailio", std::vector<std::string>{"-f", config, "-DD", "-E", "-m", "32", "-M", "8", "-Y",
                                             dir_.path(), "-a", "no"});
    if (!process_->Start(error)) {
        return false;
    }
    const std::string socket = dir_.File("ctl.sock");
    const bool up = process_->WaitUntil(
        [&] {
            int code = 0;
            Kamcmd(socket, "core.uptime", &code);
            return code == 0;
        },
        std::chrono::seconds(10));
    if (!up) {
        *error = "kamailio did not come up:\n" + process_->Log();
    }
    return up;
}

std::vector<LoggedRegister> KamailioRegistrar::Registers() const {
    std::vector<LoggedRegister> result;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("REGISTER|");
        if (at == std::string::npos) {
            continue;
        }
        const auto f = Split(line.substr(at), '|');
        if (f.size() < 11) {
            continue;
        }
        LoggedRegister r;
        r.proto = f[1];
        r.fromDisplay = f[2];
        r.fromUri = f[3];
        r.expires = f[4];
        r.allow = f[5];
        r.userAgent = f[6];
        r.authUser = f[7] == "<null>" ? "" : f[7];
        r.authRealm = f[8] == "<null>" ? "" : f[8];
        r.contact = f[9];
        r.supported = f[10] == "<null>" ? "" : f[10];
        result.push_back(r);
    }
    return result;
}

int KamailioRegistrar::Unregistrations(const std::string &user) const {
    int count = 0;
    for (const LoggedRegister &r : Registers()) {
        const bool theirs = r.fromUri.find(user) != std::string::npos;
        const bool zero = r.expires == "0" || r.contact.find("expires=0") != std::string::npos;
        count += theirs && zero ? 1 : 0;
    }
    return count;
}

std::vector<LoggedSubscribe> KamailioRegistrar::Subscribes() const {
    std::vector<LoggedSubscribe> result;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("SUBSCRIBE|");
        if (at == std::string::npos) {
            continue;
        }
        const auto f = Split(line.substr(at), '|');
        if (f.size() < 7) {
            continue;
        }
        auto value = [](const std::string &v) { return v == "<null>" ? std::string() : v; };
        result.push_back(
            {value(f[1]), value(f[2]), value(f[3]), value(f[4]), value(f[5]), value(f[6])});
    }
    return result;
}

std::vector<int> KamailioRegistrar::NotifyAnswers() const {
    std::vector<int> result;
    std::istringstream in(Log());
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("LOCALREPLY|NOTIFY|");
        if (at != std::string::npos) {
            result.push_back(std::atoi(line.c_str() + at + 18));
        }
    }
    return result;
}

std::string KamailioRegistrar::LocationDump() const {
    int code = 0;
    return Kamcmd(dir_.File("ctl.sock"), "ul.dump", &code);
}

int KamailioRegistrar::ContactCount() const {
    const std::string dump = LocationDump();
    int count = 0;
    for (size_t pos = dump.find("Contact:"); pos != std::string::npos;
         pos = dump.find("Contact:", pos + 1)) {
        ++count;
    }
    return count;
}

std::string KamailioRegistrar::Log() const { return process_ ? process_->Log() : std::string(); }
