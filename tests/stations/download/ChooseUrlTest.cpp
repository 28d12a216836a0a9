// The dialog "Add phonebook from the internet": its first text, its place,
// what OK, Cancel, the close button and ready do, and the whole round as
// the main window wires it, against the loopback server.
#include "tests/stations/download/DownloadFixture.h"

#include "app/common/AppGlobals.h"
#include "stations/ChooseURL.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace downloadtest {
namespace {

// Tests the address dialog first alone and then wired to a chooser and a loopback server. OK emits
// NewURL and leaves the dialog open; whoever handles it reports back through ready(), where 0
// means success and makes the dialog remember the address and emit hideme, while 1 keeps it open
// for another try. The dialog does not delete itself: its owner does so on hideme. The stored
// addresses and the window's place go through the settings shared with the fixture.
class ChooseUrlDialog : public DownloadTest {
  protected:
    // A known rectangle, which the centring test below measures against.
    ChooseUrlDialog() { parent.setGeometry(100, 100, 800, 600); }
    // The dialog has both a Qt parent and a unique_ptr. That works because the pointer dies first,
    // and a destroyed child leaves its parent's list, so it is not deleted twice.
    std::unique_ptr<ChooseURL> Make() { return std::make_unique<ChooseURL>(&parent); }
    // Found by object name; renaming the widget in the dialog makes this null, and the callers use
    // it unchecked.
    static QLineEdit *Field(ChooseURL &d) { return d.findChild<QLineEdit *>("lineEdit"); }
    static QPushButton *ButtonOf(ChooseURL &d, const char *name) {
        return d.findChild<QPushButton *>(name);
    }
    QWidget parent;
};

TEST_F(ChooseUrlDialog, FirstTextIsTheLastAnsweredAddressElseTheConfiguredOne) {
    struct Case {
        QString last, configured, shown;
    } cases[] = {
        {"", "", ""},
        {"", "books.example.org/book.csv", "books.example.org/book.csv"},
        {"typed.example.org/a.csv", "books.example.org/book.csv", "typed.example.org/a.csv"},
    };
    for (const Case &c : cases) {
        Settings().setValue("Last phonebook URL", c.last);
        Settings().setValue("Options/pbURL", c.configured);
        auto dialog = Make();
        EXPECT_EQ(Field(*dialog)->text(), c.shown);
        EXPECT_FALSE(Field(*dialog)->hasSelectedText());
    }
}

TEST_F(ChooseUrlDialog, StoredRectangleKeepsClearOfTheTopEdge) {
    Settings().setValue("Geometry/ChooseURL", QRect(QPoint(40, 5), QPoint(519, 115)));
    auto dialog = Make();
    // Only the top edge moves, from 5 to 20, so the height shrinks from 111 to 96. Without
    // parentheses, geometry is a field of the dialog that hides QWidget::geometry().
    EXPECT_EQ(dialog->geometry, QRect(QPoint(40, 20), QPoint(519, 115)));
    // Without one, it is centred on the parent.
    Settings().remove("Geometry/ChooseURL");
    auto centred = Make();
    // Halving absorbs a pixel of rounding: the parent's centre is at x 499, and 499 / 2 and 498 /
    // 2 both give 249.
    EXPECT_EQ(centred->geometry.center().x() / 2, parent.geometry().center().x() / 2);
    EXPECT_EQ(centred->geometry.size(), centred->frameGeometry().size());
}

TEST_F(ChooseUrlDialog, OkHandsOverTheTextAsTypedAndCancelIsDone) {
    auto dialog = Make();
    QSignalSpy urls(dialog.get(), &ChooseURL::NewURL);
    QSignalSpy done(dialog.get(), &ChooseURL::hideme);
    dialog->showWithURL(QString());
    // With an empty field OK emits nothing, so no download starts.
    QTest::mouseClick(ButtonOf(*dialog, "OK"), Qt::LeftButton);
    EXPECT_EQ(urls.count(), 0);
    dialog->showWithURL(" host/book.csv ");
    QTest::mouseClick(ButtonOf(*dialog, "OK"), Qt::LeftButton);
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls[0][0].toString(), " host/book.csv ");
    // The dialog stays because the outcome is not known until ready() is called.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(done.count(), 0);
    QTest::mouseClick(ButtonOf(*dialog, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(done.count(), 1);
    // Handing over an address does not store it; only ready(0) does.
    EXPECT_FALSE(Settings().contains("Last phonebook URL"));
}

TEST_F(ChooseUrlDialog, ReadyKeepsTheDialogOnFailureAndRemembersAnAnsweredAddress) {
    auto dialog = Make();
    QSignalSpy done(dialog.get(), &ChooseURL::hideme);
    dialog->showWithURL("host/book.csv");
    dialog->ready(1);
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(Settings().contains("Last phonebook URL"));
    dialog->ready(0);
    EXPECT_EQ(done.count(), 1);
    // A top-level key, outside every group.
    EXPECT_NE(SettingsFileText().find("Last%20phonebook%20URL=host/book.csv"), std::string::npos)
        << SettingsFileText();
}

TEST_F(ChooseUrlDialog, CloseButtonEmitsNothingStoresThePlaceAndTheDialogServesAgain) {
    auto dialog = Make();
    QSignalSpy urls(dialog.get(), &ChooseURL::NewURL);
    QSignalSpy done(dialog.get(), &ChooseURL::hideme);
    dialog->show();
    // Waits until the window is really on screen, so that close() acts on a shown dialog.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(urls.count() + done.count(), 0);
    EXPECT_EQ(Settings().value("Geometry/ChooseURL").toRect(), dialog->geometry);
    // Closing only hid the dialog, so the same object can be shown and used again.
    dialog->showWithURL("again.example.org/book.csv");
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(ButtonOf(*dialog, "OK"), Qt::LeftButton);
    EXPECT_EQ(urls.count(), 1);
}

// The main window's part, as it wires the dialog: NewURL and hideme
// queued, the download's result back through ready, the dialog deleted when
// done.
class UrlWiring : public QObject {
  public:
    UrlWiring(QWidget *window, choosestation *chooser) : window_(window), chooser_(chooser) {}
    void Request(const QString &url) {
        // Keeps at most one dialog. The QPointer turns null when the dialog is deleted, which
        // makes the next request build a new one.
        if (dialog_.isNull()) {
            dialog_ = new ChooseURL(window_);
            connect(dialog_, &ChooseURL::NewURL, this, &UrlWiring::NewPhonebookURL,
                    Qt::QueuedConnection);
            // Queued because hideme is emitted from the dialog's own code, in ready() or a button
            // click. Deleting it directly would destroy the object while its method is still
            // running.
            connect(dialog_, &ChooseURL::hideme, this, [this] { delete dialog_; },
                    Qt::QueuedConnection);
        }
        url.isEmpty() ? dialog_->show() : dialog_->showWithURL(url);
    }
    void NewPhonebookURL(const QString &url) {
        // The chooser returns true on failure, which becomes 1 for ready().
        const bool failed = chooser_->AddPhonebookFromInternet(url);
        // The dialog may have been deleted by the time the download returns.
        if (!dialog_.isNull()) {
            dialog_->ready(failed ? 1 : 0);
        }
    }
    QPointer<ChooseURL> dialog_;

  private:
    QWidget *window_;
    choosestation *chooser_;
};

TEST_F(ChooseUrlDialog, TypedAddressIsDownloadedAndTheDialogGoes) {
    StartServer(server);
    server.ServeFile("book.csv", choosertest::Csv({{"Studio A"}}));
    StartWired();
    UrlWiring wiring(&parent, chooser.get());
    wiring.Request(QString());
    ASSERT_FALSE(wiring.dialog_.isNull());
    // The first round asks for a file the server does not have, to show that the same dialog
    // survives for a second try.
    Field(*wiring.dialog_)->setText(server.HostPort() + "/missing.csv");
    QTest::mouseClick(ButtonOf(*wiring.dialog_, "OK"), Qt::LeftButton);
    // The click only queues NewURL, so the event loop has to run before the download starts and
    // the box appears.
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.empty(), 10000);
    EXPECT_FALSE(wiring.dialog_.isNull()) << "a failed download keeps the dialog";

    Field(*wiring.dialog_)->setText(server.HostPort() + "/book.csv");
    wiring.dialog_->grab().save(apptest::ScreenshotPath("choose_url.png"));
    QTest::mouseClick(ButtonOf(*wiring.dialog_, "OK"), Qt::LeftButton);
    // A null pointer marks the end of the whole chain: download, ready(0), hideme, then the queued
    // delete.
    QTRY_VERIFY_WITH_TIMEOUT(wiring.dialog_.isNull(), 10000);
    // One signal for two downloads: the failed one did not count as loaded.
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_EQ(ReadBook("book.csv"), choosertest::Csv({{"Studio A"}}));
    EXPECT_EQ(Settings().value("Last phonebook URL").toString(), server.HostPort() + "/book.csv");
}

} // namespace
} // namespace downloadtest
