#include "tests/stations/editor/EditorFixture.h"

#include "stations/choosestation.h"

#include <QPushButton>
#include <QTest>

#include <cstring>

namespace editortest {

StationProfile Station(const char *name, int protocol) {
    StationProfile s;
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.name, name);
    std::strcpy(s.server, "studio.example.org:5004");
    s.protocol = protocol;
    s.encoder = 0;
    s.channels = 1;
    s.bitrate = 128000;
    s.sampleRate = 48000;
    s.jitter = 100;
    s.answerMode = 255;
    return s;
}

EditorTest::EditorTest() {
    qRegisterMetaType<StationProfile>();
    editor = std::make_unique<addstation>();
}

EditorTest::~EditorTest() { editor.reset(); }

QStringList EditorTest::Items(const char *list) const {
    QStringList items;
    const QComboBox *box = Combo(list);
    for (int i = 0; box != nullptr && i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

void EditorTest::OpenForEdit(StationProfile station, int book, int entry) {
    editor->show();
    editor->ActionIsEdit(&station, book, entry);
}

void EditorTest::OpenForAdd(StationProfile station) {
    editor->show();
    editor->ActionIsAdd(&station);
}

EditorTest::Handed EditorTest::OkHanded() {
    QSignalSpy stored(editor.get(), &addstation::AddLocalStation);
    QTest::mouseClick(W<QPushButton>("OK"), Qt::LeftButton);
    Handed h;
    std::memset(&h.station, 0, sizeof h.station);
    h.book = h.entry = -2;
    EXPECT_EQ(stored.count(), 1);
    if (stored.count() == 1) {
        h.station = stored.at(0).at(0).value<StationProfile>();
        h.book = stored.at(0).at(1).toInt();
        h.entry = stored.at(0).at(2).toInt();
    }
    return h;
}

} // namespace editortest
