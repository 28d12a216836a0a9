// The station editor next to a station chooser in private XDG folders (the
// chooser's fixture), with helpers to reach its widgets by object name and
// to catch the station OK hands on.
#pragma once

#include "stations/addstation.h"
#include "tests/stations/chooser/ChooserFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <memory>

namespace editortest {

// A plain RTP station with MP2 mono at 48 kHz.
StationProfile Station(const char *name = "Studio A", int protocol = 32);

class EditorTest : public choosertest::ChooserTest {
  protected:
    EditorTest();
    ~EditorTest() override;

    template <class T = QWidget> T *W(const char *name) const {
        T *w = editor->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox *Combo(const char *name) const { return W<QComboBox>(name); }
    QLineEdit *Edit(const char *name) const { return W<QLineEdit>(name); }
    QCheckBox *Box(const char *name) const { return W<QCheckBox>(name); }
    QStringList Items(const char *list) const;

    // Opens the editor as the main window does: shown, then loaded.
    void OpenForEdit(StationProfile station, int book = 0, int entry = 0);
    void OpenForAdd(StationProfile station);
    // Clicks OK and returns what it handed on; fails when nothing.
    struct Handed {
        StationProfile station;
        int book, entry;
    };
    Handed OkHanded();
    StationProfile Ok() { return OkHanded().station; }

    std::unique_ptr<addstation> editor;
};

} // namespace editortest
