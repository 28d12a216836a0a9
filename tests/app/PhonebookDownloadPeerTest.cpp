// "From the internet" in the running main window against python3's
// http.server on loopback: a book found is announced once and the URL dialog
// keeps its address and closes; a missing book leaves the dialog open; the
// chooser's own later update of the book announces nothing.
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "stations/ChooseURL.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PythonHttpServer.h"
#include "tests/support/TempDir.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace {

struct Box {
    QString title, text;
};

// Types an address into the URL dialog and presses OK.
void Ask(ChooseURL *dialog, const QString &url) {
    dialog->findChild<QLineEdit *>("lineEdit")->setText(url);
    dialog->findChild<QPushButton *>("OK")->click();
}

TEST(PhonebookDownloadPeer, ABookFoundIsAnnouncedOnceAndTheDialogKeepsItsAddress) {
    apptest::XdgSandbox sandbox;
    testsupport::TempDir served;
    {
        std::ofstream book(served.File("book.csv"));
        book << "profile,Server,User,Password\nNight desk,night.example,,\n";
    }
    testsupport::PythonHttpServer server(served.path());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const int port = server.port();

    std::vector<Box> boxes;
    SetMessageBoxRunner([&](QMessageBox *box) {
        boxes.push_back({box->windowTitle(), box->text()});
        return int(QMessageBox::Ok);
    });
    {
        MainWindow window;
        choosestation *chooser = window.stationChooser();
        window.findChild<QAction *>("actionFrom_internet")->trigger();
        ASSERT_NE(window.urlDialog(), nullptr);
        EXPECT_TRUE(window.urlDialog()->isVisible());

        // Not there: no announcement, the dialog stays for a correction.
        const QString missing = QStringLiteral("http://127.0.0.1:%1/missing.csv").arg(port);
        Ask(window.urlDialog(), missing);
        EXPECT_TRUE(apptest::ProcessEventsUntil(
            [&] {
                return server.Log().find("\"GET /missing.csv HTTP/1.1\" 404") != std::string::npos;
            },
            10000))
            << server.Log();
        apptest::ProcessEventsUntil([] { return false; }, 200);
        for (const Box &box : boxes) {
            EXPECT_NE(box.title, "Load PhoneBook") << box.text.toStdString();
        }
        ASSERT_NE(window.urlDialog(), nullptr);
        EXPECT_TRUE(window.urlDialog()->isVisible());
        EXPECT_NE(inisettings->value("Last phonebook URL").toString(), missing);

        boxes.clear();
        const QString url = QStringLiteral("http://127.0.0.1:%1/book.csv").arg(port);
        Ask(window.urlDialog(), url);
        EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return window.urlDialog() == nullptr; },
                                                10000))
            << "the dialog closes once the book is in";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Load PhoneBook");
        EXPECT_EQ(boxes[0].text, "Phone book loaded succesfully");
        EXPECT_EQ(inisettings->value("Last phonebook URL").toString(), url);
        EXPECT_TRUE(chooser->selectProfilebyName("Night desk"));

        // The book's "Update" later: the announcement was for the request
        // the user made.
        boxes.clear();
        {
            std::ofstream book(served.File("book.csv"));
            book << "profile,Server,User,Password\nMorning desk,morning.example,,\n";
        }
        EXPECT_FALSE(chooser->AddPhonebookFromInternet(url));
        EXPECT_TRUE(chooser->selectProfilebyName("Morning desk"));
        EXPECT_TRUE(boxes.empty());
    }
    SetMessageBoxRunner({});
}

} // namespace
