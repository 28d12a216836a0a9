// The editor's form: the fields each protocol shows, loading a template or a
// stored station, and what OK stores.
#include "tests/stations/editor/EditorFixture.h"

#include "tests/app/AppTestSupport.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <map>
#include <string>

namespace editortest {
namespace {

// The widget groups the protocols show or hide together.
const std::map<std::string, std::vector<const char *>> kGroups = {
    {"format", {"Format", "label_format"}},
    {"codec",
     {"Samplerate", "label_samplerate", "Bitrate", "label_bitrate", "Stereo", "frames",
      "label_frames"}},
    {"jitter", {"Jitterbuffer", "label_jitterbuffer", "dynjitterbuffer", "label_dynjitterbuffer"}},
    {"title", {"Title", "label_title"}},
    {"stun", {"Stun", "label_stun"}},
    {"user", {"User", "label_user", "UseDefaultUser"}},
    {"password", {"Password", "label_password"}},
    {"mount", {"Mount", "label_mount", "Description", "label_description"}},
    {"answer", {"AnswerFormat", "label_answerformat"}},
    {"cloning", {"StreamCloning", "ClearMode"}},
    {"talk", {"pushtotalk"}},
};
const char *const kGroupOrder[] = {"format",   "codec", "jitter", "title",   "stun", "user",
                                   "password", "mount", "answer", "cloning", "talk"};

// The shown groups as one letter each, in kGroupOrder: S shown, H hidden,
// ? for a group whose widgets differ.
std::string Shown(const addstation &editor) {
    std::string letters;
    for (const char *group : kGroupOrder) {
        int shown = 0;
        const auto &names = kGroups.at(group);
        for (const char *name : names) {
            QWidget *w = editor.findChild<QWidget *>(name);
            shown += w != nullptr && !w->isHidden();
        }
        letters += shown == 0 ? 'H' : shown == static_cast<int>(names.size()) ? 'S' : '?';
    }
    return letters;
}

void SetAll(const addstation &editor, bool shown) {
    for (const auto &group : kGroups) {
        for (const char *name : group.second) {
            editor.findChild<QWidget *>(name)->setVisible(shown);
        }
    }
}

TEST_F(EditorTest, EachProtocolShowsItsFields) {
    // format codec jitter title stun user password mount answer cloning talk
    const struct {
        int protocol;
        const char *fromShown;  // every group shown before
        const char *fromHidden; // every group hidden before
    } cases[] = {
        {0, "SSSSHSSSHHH", "SHSSHSSSHHH"},  {2, "SSSSHHSSHHH", "SHSSHHSSHHH"},
        {32, "SSSHHHHHHHS", "SHSHHHHHHHS"}, {38, "SSSHHHHHHHS", "SHSHHHHHHHS"},
        {40, "SSSHHHHHHHH", "SHSHHHHHHHH"}, {41, "SSSHHHHHHHH", "SHSHHHHHHHH"},
        {34, "SSSHSSSHHSS", "SHSHSSSHHSS"}, {39, "SSSHSSSHHSH", "SHSHSSSHHSH"},
        {35, "HHSHHHHHHHH", "HHSHHHHHHHH"}, {36, "SSHHHHHHHHH", "SHHHHHHHHHH"},
        {42, "SSHHHHHHHHH", "SHHHHHHHHHH"}, {43, "SSHHHHHHHHH", "SHHHHHHHHHH"},
        {37, "H?HHHHHHHHS", "H?HHHHHHHHS"}, {33, "SSSSSSSSSHH", "HHHHHHHHHHH"},
        {99, "SSSSSSSSSHH", "HHHHHHHHHHH"},
    };
    for (const auto &c : cases) {
        for (const bool before : {true, false}) {
            SCOPED_TRACE(std::to_string(c.protocol) + (before ? " from shown" : " from hidden"));
            editor->profile = Station("P", c.protocol);
            editor->defaultUser = false;
            SetAll(*editor, before);
            editor->EnableDisableProtocolFields();
            EXPECT_EQ(Shown(*editor), before ? c.fromShown : c.fromHidden);
            EXPECT_FALSE(W("checkVideoOn")->isHidden());
            EXPECT_TRUE(Edit("User")->isEnabled());
        }
    }
}

TEST_F(EditorTest, ProtocolsFixTheCodecWhereTheyNeedOne) {
    const struct {
        int protocol, encoder;
        int wantEncoder, wantBitrate, wantRate;
    } cases[] = {
        {32, 27, 22, 64000, 48000}, // no encoding becomes AAC-LC
        {0, 27, 22, 64000, 48000},   {36, 27, 22, 64000, 48000},
        {32, 0, 0, 128000, 48000},  // a codec stays
        {37, 0, 3, 48000, 48000},   // AAC-HE for protocol 37
        {35, 0, 27, 128000, 48000}, // the multicast receiver sends nothing
        {33, 27, 27, 128000, 48000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.protocol) + "/" + std::to_string(c.encoder));
        editor->profile = Station("P", c.protocol);
        editor->profile.encoder = static_cast<uint8_t>(c.encoder);
        SetAll(*editor, false);
        editor->EnableDisableProtocolFields();
        EXPECT_EQ(editor->profile.encoder, c.wantEncoder);
        EXPECT_EQ(editor->profile.bitrate, c.wantBitrate);
        EXPECT_EQ(editor->profile.sampleRate, c.wantRate);
        if (c.wantEncoder == 22) {
            EXPECT_FALSE(Combo("Bitrate")->isHidden());
            EXPECT_FALSE(Combo("frames")->isHidden());
        }
        if (c.protocol == 37) {
            EXPECT_FALSE(Box("Stereo")->isHidden());
            EXPECT_TRUE(Combo("Samplerate")->isHidden());
        }
    }
}

TEST_F(EditorTest, SwitchingProtocolsCascadesIntoTheCodec) {
    OpenForEdit(Station());
    Combo("Protocol")->setCurrentText("RTP Multicast receiver");
    EXPECT_EQ(editor->profile.protocol, 35);
    EXPECT_EQ(editor->profile.encoder, 27);
    Combo("Protocol")->setCurrentText("RTP");
    EXPECT_EQ(editor->profile.protocol, 32);
    EXPECT_EQ(editor->profile.encoder, 22);
    EXPECT_EQ(editor->profile.sampleRate, 48000);
    EXPECT_EQ(editor->profile.bitrate, 64000);
    EXPECT_EQ(Ok().protocol, 32);
}

TEST_F(EditorTest, TheDefaultUserHidesThePasswordWhereTheUserIsShown) {
    const struct {
        int protocol;
        bool userShown;
    } cases[] = {{0, true}, {34, true}, {39, true}, {2, false}, {32, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol);
        StationProfile s = Station("P", c.protocol);
        std::strcpy(s.user, "DEFAULT user");
        std::strcpy(s.password, "secret");
        OpenForEdit(s);
        EXPECT_TRUE(editor->defaultUser);
        EXPECT_TRUE(Box("UseDefaultUser")->isChecked());
        EXPECT_EQ(Edit("User")->isEnabled(), !c.userShown);
        EXPECT_EQ(Edit("Password")->isHidden(), c.userShown || c.protocol == 32);
        EXPECT_STREQ(Ok().user, "Default user");
    }
}

TEST_F(EditorTest, UntickingTheDefaultUserClearsOnlyItsOwnText) {
    StationProfile s = Station("P", 34);
    std::strcpy(s.user, "reporter");
    OpenForEdit(s);
    EXPECT_FALSE(Box("UseDefaultUser")->isChecked());
    Box("UseDefaultUser")->setChecked(true);
    EXPECT_EQ(Edit("User")->text(), "Default user");
    EXPECT_FALSE(Edit("User")->isEnabled());
    Box("UseDefaultUser")->setChecked(false);
    EXPECT_EQ(Edit("User")->text(), "");
    EXPECT_TRUE(Edit("User")->isEnabled());
    EXPECT_FALSE(Edit("Password")->isHidden());

    Box("UseDefaultUser")->setChecked(true);
    Edit("User")->setText("reporter2");
    Box("UseDefaultUser")->setChecked(false);
    EXPECT_EQ(Edit("User")->text(), "reporter2");
    EXPECT_STREQ(Ok().user, "reporter2");
}

TEST_F(EditorTest, AddingStartsFromTheTemplateWithoutItsIdentity) {
    StationProfile t = Station("Template");
    std::strcpy(t.folder, "Group");
    std::strcpy(t.secureSeed, "seed");
    std::strcpy(t.sdpAttributes, "a=ebuacip:jb 0");
    t.locked = 1;
    t.videoWidth = 640;
    t.videoHeight = 480;
    t.videoBitrate = 512;
    t.videoFFInterval = 100;
    t.videoFramerate = 15000;
    t.qos = 46;
    OpenForAdd(t);
    EXPECT_EQ(editor->windowTitle(), "Add a station");
    EXPECT_EQ(editor->editMode, 0);
    const StationProfile &p = editor->profile;
    EXPECT_STREQ(p.name, "");
    EXPECT_STREQ(p.folder, "");
    EXPECT_STREQ(p.secureSeed, "");
    EXPECT_EQ(p.locked, 0);
    EXPECT_EQ(p.videoWidth, 0);
    EXPECT_EQ(p.videoHeight, 0);
    EXPECT_EQ(p.videoBitrate, 2000);
    EXPECT_EQ(p.videoFFInterval, 500);
    EXPECT_EQ(p.videoFramerate, 0);
    EXPECT_STREQ(p.server, t.server);
    EXPECT_EQ(Edit("Name")->text(), "");
    EXPECT_EQ(Edit("Server")->text(), t.server);
    EXPECT_FALSE(W<QPushButton>("OK")->isEnabled());

    QTest::keyClicks(Edit("Name"), "New studio");
    EXPECT_TRUE(W<QPushButton>("OK")->isEnabled());
    const Handed h = OkHanded();
    EXPECT_STREQ(h.station.name, "New studio");
    EXPECT_STREQ(h.station.sdpAttributes, "a=ebuacip:jb 0");
    EXPECT_EQ(h.station.qos, 46);
    EXPECT_EQ(h.entry, -1);
}

TEST_F(EditorTest, EditingAStationWhoseProtocolHasNoItemKeepsTheProtocol) {
    for (const int protocol : {33, 37, 39, 42, 43}) {
        SCOPED_TRACE(protocol);
        OpenForEdit(Station("Before", 38));
        EXPECT_EQ(Combo("Protocol")->currentText(), "SC-RTP");
        OpenForEdit(Station("Odd", protocol), 3, 7);
        EXPECT_EQ(editor->windowTitle(), "Edit station");
        EXPECT_EQ(Combo("Protocol")->currentText(), "SC-RTP");
        const Handed h = OkHanded();
        EXPECT_EQ(h.station.protocol, protocol);
        EXPECT_EQ(h.book, 3);
        EXPECT_EQ(h.entry, 7);
    }
}

TEST_F(EditorTest, OkStoresTheFieldsByTheirRules) {
    StationProfile s = Station("Desk", 32);
    s.frames = 3;
    s.pushToTalk = 1;
    s.autoRecord = 1;
    OpenForEdit(s);
    Edit("Name")->setText(QString::fromUtf8("Caf\xc3\xa9"));
    Edit("Title")->setText(QString::fromUtf8("\xc3\x9c"));
    Edit("Server")->setText(QString::fromUtf8("s\xc3\xa9rver:5004"));
    Combo("videoBitrate")->setCurrentIndex(1);
    Combo("videoFramerate")->setCurrentIndex(4);
    Combo("videoFullframe")->setCurrentIndex(2);
    StationProfile stored = Ok();
    EXPECT_STREQ(stored.name, "Caf\xc3\xa9");
    EXPECT_STREQ(stored.streamTitle, "\xc3\x9c");
    EXPECT_STREQ(stored.server, "s\xe9rver:5004");
    EXPECT_EQ(stored.frames, 3);
    EXPECT_EQ(stored.answerMode, 255);
    EXPECT_EQ(stored.pushToTalk, 1);
    EXPECT_EQ(stored.autoRecord, 1);
    EXPECT_EQ(stored.videoBitrate, 512);
    EXPECT_EQ(stored.videoFramerate, 30000);
    EXPECT_EQ(stored.videoFFInterval, 200);
    EXPECT_EQ(stored.bitrate, 128000);
    EXPECT_EQ(stored.sampleRate, 48000);

    // The push-to-talk box counts only where it is shown.
    s.protocol = 2;
    OpenForEdit(s);
    EXPECT_TRUE(Box("pushtotalk")->isChecked());
    EXPECT_EQ(Ok().pushToTalk, 0);
}

TEST_F(EditorTest, OkStoresTooLongTextsEmpty) {
    OpenForEdit(Station());
    const struct {
        QString text;
        bool kept;
    } cases[] = {{QString(255, 'a'), true},
                 {QString(256, 'a'), false},
                 {QString(127, QChar(0xe9)), true}, // 254 bytes in UTF-8
                 {QString(128, QChar(0xe9)), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.size());
        Edit("Description")->setText(c.text);
        Edit("Mount")->setText(c.text);
        const StationProfile stored = Ok();
        EXPECT_EQ(QString::fromUtf8(stored.description), c.kept ? c.text : QString());
        EXPECT_EQ(QString::fromUtf8(stored.mount), c.kept ? c.text : QString());
    }
}

TEST_F(EditorTest, OkKeepsJitterHalvesOutsideTheRange) {
    const struct {
        const char *base, *range;
        uint32_t want;
    } cases[] = {
        {"250", "40", 250u | (40u << 16)},
        {"10000", "200", 100u | (200u << 16)},
        {"-5", "70000", 100u},
        {"0", "9999", 9999u << 16},
        {"abc", "", 0u},
        {"80ms", "12x", 80u | (12u << 16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + "/" + c.range);
        OpenForEdit(Station()); // jitter 100, no range
        Edit("Jitterbuffer")->setText(c.base);
        Edit("dynjitterbuffer")->setText(c.range);
        EXPECT_EQ(Ok().jitter, c.want);
    }
}

TEST_F(EditorTest, Latin1FieldsComeBackByteForByte) {
    StationProfile s = Station("P", 34);
    std::strcpy(s.server, "s\xebrver.example.org");
    std::strcpy(s.stunServer, "st\xfcn.example.org");
    std::strcpy(s.user, "\xfc"
                        "ser");
    std::strcpy(s.password, "P\xe4ssword");
    OpenForEdit(s);
    const StationProfile stored = Ok();
    EXPECT_STREQ(stored.server, s.server);
    EXPECT_STREQ(stored.stunServer, s.stunServer);
    EXPECT_STREQ(stored.user, s.user);
    EXPECT_STREQ(stored.password, s.password);
}

TEST_F(EditorTest, OkWithoutNameOrServerStoresNothing) {
    OpenForEdit(Station());
    QSignalSpy stored(editor.get(), &addstation::AddLocalStation);
    QSignalSpy hidden(editor.get(), &addstation::hideme);
    Edit("Server")->clear();
    EXPECT_FALSE(W<QPushButton>("OK")->isEnabled());
    QMetaObject::invokeMethod(editor.get(), "on_OK_clicked");
    EXPECT_EQ(stored.count(), 0);
    EXPECT_EQ(hidden.count(), 1);
    QTest::mouseClick(W<QPushButton>("Cancel"), Qt::LeftButton);
    EXPECT_EQ(hidden.count(), 2);
}

TEST_F(EditorTest, TheWindowComesBackWhereItWas) {
    OpenForEdit(Station());
    editor->hide();
    EXPECT_EQ(Settings().value("Geometry/EditStation").toRect(), editor->frameGeometry());
    addstation second;
    EXPECT_EQ(second.geometry, editor->frameGeometry());
}

TEST_F(EditorTest, TheFormNamesItsFieldsForAssistiveToolsAndTabsInItsOrder) {
    const struct {
        const char *field, *name;
    } named[] = {{"Name", "name"},
                 {"Title", "title"},
                 {"Server", "destination"},
                 {"Stun", "stun"},
                 {"User", "user"},
                 {"Password", "password"},
                 {"Jitterbuffer", "jitter buffer"},
                 {"dynjitterbuffer", "dynamic jitter"},
                 {"Description", "description"},
                 {"Mount", "mount"}};
    for (const auto &n : named) {
        EXPECT_EQ(W(n.field)->accessibleName(), n.name) << n.field;
        EXPECT_EQ(W(n.field)->accessibleDescription(), n.name) << n.field;
    }
    const QStringList tabs = {"Name",       "Protocol",     "Server",         "Stun",
                              "Title",      "User",         "UseDefaultUser", "Password",
                              "Mount",      "AnswerFormat", "Description",    "Format",
                              "Samplerate", "Bitrate",      "frames",         "Jitterbuffer",
                              "OK",         "Cancel",       "dynjitterbuffer"};
    QStringList chain;
    QWidget *w = W("Name");
    do {
        if (tabs.contains(w->objectName()) && !chain.contains(w->objectName())) {
            chain << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != W("Name"));
    EXPECT_EQ(chain, tabs);
    EXPECT_EQ(Edit("Password")->echoMode(), QLineEdit::PasswordEchoOnEdit);
    EXPECT_EQ(editor->size(), QSize(540, 546));
}

TEST_F(EditorTest, ScreenshotsOfEachProtocol) {
    editor->resize(540, 546);
    OpenForEdit(Station());
    for (int i = 0; i < Combo("Protocol")->count(); ++i) {
        Combo("Protocol")->setCurrentIndex(i);
        const QString name = Combo("Protocol")
                                 ->currentText()
                                 .toLower()
                                 .replace(QRegularExpression("[^a-z0-9]+"), "_");
        ASSERT_TRUE(editor->grab().save(apptest::ScreenshotPath("station_editor_" + name)));
    }
    Combo("Protocol")->setCurrentIndex(0);
    Box("checkVideoOn")->setChecked(true);
    ASSERT_TRUE(editor->grab().save(apptest::ScreenshotPath("station_editor_video")));
}

} // namespace
} // namespace editortest
