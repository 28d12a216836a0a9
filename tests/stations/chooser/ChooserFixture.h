// A station chooser in private XDG folders, in front of the real controller
// with a scripted engine, and the helpers its tests share: phone-book files
// written and read as bytes, the list as text, a recorded message-box runner
// and a context-menu answerer.
#pragma once

#include "controller/CLiveLib.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include "tests/controller/FakeEngine.h"

#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace choosertest {

// One station row of a test book; empty values stay empty in the file.
struct Row {
    std::string name;
    std::string folder{};
    std::string locked{};        // "yes" or "no"; empty in every row of a book: its default
    std::string encoder = "MP2"; // an unknown name reads as no codec (255)
    std::string protocol = "rtp";
    std::string seed{};
    std::string server = "studio.example.org:5004";
};

// A phone book with the columns the rows use, lines ended LF CR.
std::string Csv(const std::vector<Row> &rows);

// The bytes a first start writes: the header line and the two built-in
// stations, or the header line alone.
std::string HeaderLine();

class ChooserTest : public ::testing::Test {
  protected:
    ChooserTest();
    ~ChooserTest() override;

    // Makes the chooser, as the main window does at start.
    choosestation &Start();
    // Ends the chooser and starts a new one from the same files and
    // settings: the next start of the program.
    choosestation &Restart();

    QString Folder() const; // the phone-book folder, ending in "/"
    std::string ReadBook(const std::string &name) const;
    void WriteBook(const std::string &name, const std::string &bytes) const;
    bool BookExists(const std::string &name) const;
    // The file's permission bits, as stat gives them.
    int Mode(const QString &path) const;
    void Register(const QString &fileName, const QString &source);
    // Books "book00.csv" ... of one station each, registered in that order.
    void RegisterNumberedBooks(int count);
    QSettings &Settings() { return *settings_; }
    // Whole lines of the settings file, after writing it out.
    std::string SettingsFileText();

    // The list as text: one line per book row, "group: station, station",
    // with "(open)" after the group of an open book and "~" before a greyed
    // station.
    QStringList ListText() const;
    // The station row named so under the book row of that group.
    QTreeWidgetItem *RowOf(const QString &group, const QString &station) const;
    QTreeWidgetItem *BookRowOf(const QString &group) const;
    QTreeWidget *List() const;
    QPushButton *Button(const char *name) const;
    // The name of the station the chooser and the controller hold as current.
    std::string Current() const;

    // Runs the context menu of that row; `choose` is given the texts of the
    // menu's entries (separators as "-") and returns the one to trigger, or
    // an empty text to close the menu. False when no menu opened.
    bool ContextMenu(QTreeWidgetItem *row, const std::function<QString(QStringList)> &choose);

    // What message boxes would have shown, answered with `answer`.
    struct ShownBox {
        QString title;
        QString text;
    };
    std::vector<ShownBox> boxes;
    int answer = 0; // QMessageBox::StandardButton

    apptest::XdgSandbox sandbox;
    testsupport::FakeEngineScript script;
    std::unique_ptr<CLiveLib> controller;
    std::unique_ptr<choosestation> chooser;

  private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace choosertest
