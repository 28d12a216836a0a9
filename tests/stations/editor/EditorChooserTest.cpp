// The editor with the station chooser, wired and opened as the main window
// does it: a new station reaches the own book's file as one more row and
// becomes current; an edited one rewrites its book.
#include "tests/stations/editor/EditorFixture.h"

#include "stations/PhoneBookCsv.h"
#include "tests/support/PeerProcess.h"

#include <QPushButton>
#include <QTest>

namespace editortest {
namespace {

class EditorChooserTest : public EditorTest {
  protected:
    EditorChooserTest() {
        Start();
        QObject::connect(editor.get(), &addstation::AddLocalStation, chooser.get(),
                         &choosestation::AddLocalStation);
        QObject::connect(chooser.get(), &choosestation::EditStation, editor.get(),
                         [this](StationProfile *station, int book, int entry) {
                             editor->show();
                             editor->ActionIsEdit(station, book, entry);
                         });
    }

    // The last `bytes` bytes of a file as tail gives them, and as od -c
    // shows them.
    std::string Tail(const std::string &path, size_t bytes) {
        std::string out;
        EXPECT_EQ(testsupport::RunProgram("tail", {"-c", std::to_string(bytes), path}, &out), 0);
        return out;
    }
    std::string Od(const std::string &path, size_t bytes) {
        std::string out;
        testsupport::RunProgram(
            "sh", {"-c", "tail -c " + std::to_string(bytes) + " '" + path + "' | od -c"}, &out);
        return out;
    }
};

TEST_F(EditorChooserTest, ANewStationBecomesOneMoreRowOfTheOwnBookAndCurrent) {
    const std::string before = ReadBook("local.csv");
    editor->show();
    editor->ActionIsAdd(&chooser->currentProfile);
    QTest::keyClicks(Edit("Name"), "Studio C");
    QTest::mouseClick(W<QPushButton>("OK"), Qt::LeftButton);

    const std::string after = ReadBook("local.csv");
    ASSERT_GT(after.size(), before.size());
    ASSERT_EQ(after.compare(0, before.size(), before), 0);
    const std::string row = after.substr(before.size());
    StationProfile expected = chooser->currentProfile;
    std::string written;
    ASSERT_TRUE(WriteStationsToCSV(before.data(), before.size(), expected, &written));
    const std::string path = (Folder() + "local.csv").toStdString();
    EXPECT_EQ(row, written) << Od(path, row.size());
    EXPECT_EQ(Tail(path, written.size()), written) << Od(path, written.size());
    // One row: the header's line end closes it and nothing else.
    EXPECT_EQ(row.find("\n\r"), row.size() - 2) << Od(path, row.size());
    EXPECT_EQ(Current(), "Studio C");
    EXPECT_EQ(chooser->currentBook, 0);
    EXPECT_STREQ(chooser->currentProfile.name, "Studio C");
    EXPECT_STREQ(chooser->currentProfile.folder, "");
}

TEST_F(EditorChooserTest, AnEditedStationRewritesItsBook) {
    chooser->AddLocalStation(Station("Desk"), 0, -1);
    ASSERT_EQ(Current(), "Desk");
    QTreeWidgetItem *row = RowOf("local", "Desk");
    ASSERT_NE(row, nullptr);
    List()->setCurrentItem(row);
    QTest::mouseClick(Button("Edit"), Qt::LeftButton);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowTitle(), "Edit station");
    EXPECT_EQ(Edit("Name")->text(), "Desk");
    Edit("Server")->setText("desk2.example.org:5004");
    QTest::mouseClick(W<QPushButton>("OK"), Qt::LeftButton);

    const std::string book = ReadBook("local.csv");
    EXPECT_NE(book.find("desk2.example.org:5004"), std::string::npos);
    EXPECT_EQ(book.find("studio.example.org:5004"), std::string::npos);
    Restart();
    EXPECT_EQ(Current(), "Desk");
    EXPECT_STREQ(chooser->currentProfile.server, "desk2.example.org:5004");
}

} // namespace
} // namespace editortest
