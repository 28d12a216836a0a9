// Load now in the running program: the settings dialog stores the account
// and the main window's station chooser fetches the book from a python3
// http.server on loopback, whose request log shows the GET.
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "stations/choosestation.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/support/PythonHttpServer.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>

namespace {

using settingstest::Field;

TEST(LoadNowPeer, TheBookIsFetchedThroughTheChooserAndTheAccountStaysAfterCancel) {
    apptest::XdgSandbox sandbox;
    std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    testsupport::TempDir served;
    {
        // The stream lives in its own block, so the book is flushed and closed before the server
        // can be asked for it.
        std::ofstream book(served.File("book.csv"));
        book << "profile,Server,User,Password\nStudio,studio.example,,\n";
    }
    testsupport::PythonHttpServer server(served.path());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // Read only after the start has succeeded, because the book's address is built from it.
    const int port = server.port();

    {
        // What an earlier session left: another book and the URL dialog's
        // last address.
        QSettings before(QSettings::NativeFormat, QSettings::UserScope, "Brantwell",
                         QCoreApplication::applicationName());
        // The settings object ends with this block and writes its values out then, before the main
        // window is created.
        before.setValue("Options/pbURL", "http://old.example/old.csv");
        before.setValue("Last phonebook URL", "http://old.example/typed.csv");
    }
    std::vector<QString> boxes;
    // Answers each message box with Ok at once, as nobody is there to click and a modal box would
    // hold up the test.
    SetMessageBoxRunner([&](QMessageBox *box) {
        boxes.push_back(box->text());
        return int(QMessageBox::Ok);
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/book.csv").arg(port);
    {
        // The window has a block of its own, so it is destroyed before the settings file is
        // examined. The dialog is reached through it and not deleted here.
        MainWindow window;
        Options *options = window.options();
        options->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
        Field<QLineEdit>(*options, "pbURL")->setText(url);
        Field<QLineEdit>(*options, "pbuser")->setText("reporter");
        Field<QLineEdit>(*options, "pbpassword")->setText("secret");
        Field<QPushButton>(*options, "LoadPhonebook")->click();
        EXPECT_TRUE(apptest::ProcessEventsUntil(
            [&] {
                // The status is part of the search: a request answered with 404 would also be
                // logged, but would not match.
                return server.Log().find("\"GET /book.csv HTTP/1.1\" 200") != std::string::npos;
            },
            10000))
            << server.Log();
        // The server can log its answer before the program has saved the book, so the file needs a
        // wait of its own.
        EXPECT_TRUE(apptest::ProcessEventsUntil(
            [&] { return QFile::exists(inipath + "Phonebooks/book.csv"); }, 10000));
        // Cancel comes after the load, so the account found in the file below cannot have been
        // stored by OK.
        Field<QPushButton>(*options, "Cancel")->click();
        options->hide();
    }
    // The runner refers to the local list of texts and must not outlive it.
    SetMessageBoxRunner({});

    const std::string file = sandbox.settingsFile();
    // The new address has replaced the one left by the earlier session.
    EXPECT_EQ(settingstest::CrudiniGet(file, "Options", "pbURL").value_or(""), url.toStdString());
    // Three digits for each character: reporter has 8 letters and gives 24 digits, secret has 6
    // and gives 18.
    const std::pair<const char *, size_t> scrambled[] = {{"epbUser", 3 * 8},
                                                         {"epbPassword", 3 * 6}};
    for (const auto &[key, length] : scrambled) {
        const std::string value = settingstest::CrudiniGet(file, "Options", key).value_or("");
        // Digits alone also prove that neither name nor password was stored as typed.
        EXPECT_TRUE(std::regex_match(value, std::regex("[0-9]+"))) << key << "=" << value;
        EXPECT_EQ(value.size(), length) << key;
    }
    std::string printed;
    // grep returns 0 when it finds a line, so the old address entry must be gone. Qt writes the
    // spaces of a key as %20, which the pattern's .* covers.
    EXPECT_NE(testsupport::RunProgram("grep", {"-i", "last.*phonebook", file}, &printed), 0)
        << printed;
}

} // namespace
