// The editor's codec, rate, frames and video lists: what the engine's tables
// offer, what a loaded station selects, and how choices cascade into the
// station being edited.
#include "tests/stations/editor/EditorFixture.h"

#include <QSize>

namespace editortest {
namespace {

const QStringList kFormats = {
    "AAC-ELD",    "AAC-ELDV2",      "AAC-HE",     "AAC-HEv2",      "AAC-LC",        "AAC-LD",
    "G711-A",     "G711-u",         "G722",       "Linear 16 bit", "Linear 24 bit", "MP2",
    "Opus Audio", "Opus Low delay", "Opus Voice", "VADA",          "VADA-24",       "VADA-s"};

TEST_F(EditorTest, ConstructionFillsTheListsAndTheirFirstItemsSetTheStation) {
    EXPECT_EQ(Items("Format"), kFormats);
    EXPECT_EQ(Items("Protocol"), QStringList({"RTP", "SC-RTP", "SIP", "Audio/Video via RTP",
                                              "Audio/Video via SC-RTP", "RTP Multicast receiver",
                                              "RTP Multicast source", "SHOUTcast", "Icecast"}));
    EXPECT_EQ(Items("AnswerFormat"), QStringList({"Force format", "Follow caller"}));
    // The first items ran their slots: RTP and AAC-ELD (type 24).
    EXPECT_EQ(editor->profile.protocol, 32);
    EXPECT_EQ(editor->profile.encoder, 24);
    EXPECT_EQ(Combo("Format")->currentText(), "AAC-ELD");
    EXPECT_EQ(editor->profile.sampleRate, 48000);
    EXPECT_EQ(QString(editor->profile.name), "Untitled");
    EXPECT_EQ(editor->profile.jitter, 100u);
    EXPECT_EQ(editor->editPhonebook, -1);
    EXPECT_EQ(editor->editEntry, -1);
    EXPECT_EQ(editor->windowTitle(), "Edit station");
    for (const char *hidden :
         {"autorecord", "labelVideoResolution", "videoResolution", "labelVideoBitrate",
          "videoBitrate", "labelFullFrame", "videoFullframe", "labelFramerate", "videoFramerate"}) {
        EXPECT_TRUE(W(hidden)->isHidden()) << hidden;
    }
}

TEST_F(EditorTest, Mp2StereoAt48kHzShowsItsRatesAndGrossRatesPerFrameCount) {
    StationProfile s = Station();
    s.channels = 2;
    s.bitrate = 256000;
    OpenForEdit(s);
    EXPECT_EQ(Combo("Format")->currentText(), "MP2");
    EXPECT_EQ(Items("Samplerate"), QStringList({"16000", "24000", "32000", "44100", "48000"}));
    EXPECT_EQ(Combo("Samplerate")->currentText(), "48000");
    EXPECT_EQ(Items("Bitrate").first(), "112000");
    EXPECT_EQ(Items("Bitrate").last(), "384000");
    EXPECT_EQ(Combo("Bitrate")->currentText(), "256000");
    EXPECT_EQ(Items("frames"), QStringList({"1 Rb=271744 p/s=41", "2 Rb=263872 p/s=20",
                                            "3 Rb=261248 p/s=13", "4 Rb=259936 p/s=10"}));
    EXPECT_FALSE(Combo("frames")->isHidden());
    EXPECT_TRUE(Box("Stereo")->isChecked());
    EXPECT_TRUE(Box("Stereo")->isEnabled());
    EXPECT_EQ(editor->profile.bitrate, 256000);
    EXPECT_EQ(editor->profile.channels, 2);
}

TEST_F(EditorTest, RatesNotOfferedFallBackToTheMiddleItem) {
    StationProfile s = Station();
    s.channels = 2;
    s.sampleRate = 22050;
    s.bitrate = 12345;
    OpenForEdit(s);
    EXPECT_EQ(Combo("Samplerate")->currentText(), "32000");
    EXPECT_EQ(editor->profile.sampleRate, 32000);
    EXPECT_TRUE(Box("Stereo")->isEnabled());
    const QStringList bitrates = Items("Bitrate");
    EXPECT_EQ(Combo("Bitrate")->currentIndex(), bitrates.size() / 2);
    EXPECT_EQ(editor->profile.bitrate, bitrates.at(bitrates.size() / 2).toInt());
}

TEST_F(EditorTest, Mp2Below32kHzIsMonoOnly) {
    StationProfile s = Station();
    s.channels = 2;
    OpenForEdit(s);
    Combo("Samplerate")->setCurrentText("24000");
    EXPECT_FALSE(Box("Stereo")->isChecked());
    EXPECT_FALSE(Box("Stereo")->isEnabled());
    EXPECT_EQ(editor->profile.channels, 1);
    EXPECT_EQ(editor->profile.sampleRate, 24000);
    Combo("Samplerate")->setCurrentText("48000");
    EXPECT_TRUE(Box("Stereo")->isEnabled());
}

TEST_F(EditorTest, Linear16OverRtpOffersOnly44100) {
    const struct {
        int protocol;
        QStringList rates;
    } cases[] = {{32, {"44100"}}, {38, {"44100"}}, {36, {"44100"}}, {34, {"44100", "48000"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol);
        StationProfile s = Station("L16", c.protocol);
        s.encoder = 10;
        s.bitrate = 0;
        OpenForEdit(s);
        EXPECT_EQ(Items("Samplerate"), c.rates);
        EXPECT_EQ(editor->profile.sampleRate, c.rates.size() == 1 ? 44100 : 48000);
    }
}

TEST_F(EditorTest, CodecsWithOneChannelCountFixTheStereoBox) {
    const struct {
        const char *format;
        bool stereo;
    } cases[] = {{"AAC-HEv2", true},    {"AAC-ELDV2", true},      {"G711-A", false},
                 {"G711-u", false},     {"G722", false},          {"VADA-s", false},
                 {"Opus Voice", false}, {"Opus Low delay", false}};
    for (const bool startStereo : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.format) + (startStereo ? " from stereo" : " from mono"));
            StationProfile s = Station();
            s.encoder = 11; // VADA: mono and stereo
            s.channels = startStereo ? 2 : 1;
            OpenForEdit(s);
            Combo("Format")->setCurrentText(c.format);
            EXPECT_EQ(Combo("Format")->currentText(), c.format);
            EXPECT_EQ(Box("Stereo")->isChecked(), c.stereo);
            EXPECT_FALSE(Box("Stereo")->isEnabled());
            EXPECT_EQ(Box("Stereo")->isHidden(), !c.stereo);
            EXPECT_EQ(editor->profile.channels, c.stereo ? 2 : 1);
        }
    }
}

TEST_F(EditorTest, OnlyMp2AndHeAacShowTheFramesRowButEveryCodecFillsIt) {
    StationProfile s = Station();
    s.encoder = 22; // AAC-LC
    s.bitrate = 64000;
    OpenForEdit(s);
    EXPECT_TRUE(Combo("frames")->isHidden());
    EXPECT_EQ(Items("frames").first(),
              QString("1 Rb=%1 p/s=10").arg(Combo("Bitrate")->currentText().toInt() + 3840));
    s.encoder = 3; // AAC-HE at 48 kHz: 23 packets a second
    s.bitrate = 64000;
    OpenForEdit(s);
    EXPECT_FALSE(Combo("frames")->isHidden());
    EXPECT_EQ(Items("frames").first(),
              QString("1 Rb=%1 p/s=23").arg(Combo("Bitrate")->currentText().toInt() + 384 * 23));
}

TEST_F(EditorTest, AnUnknownCodecLeavesTheFormatAndOffersBitRateMinusOne) {
    OpenForEdit(Station());
    const QString before = Combo("Format")->currentText();
    StationProfile s = Station("Odd");
    s.encoder = 255;
    OpenForEdit(s);
    EXPECT_EQ(Combo("Format")->currentText(), before);
    EXPECT_TRUE(Items("Samplerate").isEmpty());
    EXPECT_EQ(Items("Bitrate"), QStringList({"-1"}));
    EXPECT_EQ(editor->profile.encoder, 255);
}

TEST_F(EditorTest, VideoListsSelectTheNearestItem) {
    const struct {
        const char *what;
        int width, bitrate, interval, framerate;
        const char *resolution, *bitrateText, *intervalText, *framerateText;
        bool video;
    } cases[] = {
        {"no video", 0, 0, 0, 0, "1920 x 1080 16:9", " 256 Kb", "Default", "Default", false},
        {"ticked, not chosen", 1, 2000, 500, 25000, "Default", "2000 Kb", " 500 ms", "24 fps",
         true},
        {"between items", 700, 3100, 1000, 27001, " 720 x 480   3:2", "4000 Kb", "1000 ms",
         "30 fps", true},
        {"above the last", 4000, 99999, 5000, 60000, "1920 x 1080 16:9", "4000 Kb", "1000 ms",
         "30 fps", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StationProfile s = Station();
        s.videoWidth = static_cast<int16_t>(c.width);
        s.videoHeight = static_cast<int16_t>(c.width);
        s.videoBitrate = c.bitrate;
        s.videoFFInterval = c.interval;
        s.videoFramerate = c.framerate;
        OpenForEdit(s);
        EXPECT_EQ(Combo("videoResolution")->currentText(), c.resolution);
        EXPECT_EQ(Combo("videoBitrate")->currentText(), c.bitrateText);
        EXPECT_EQ(Combo("videoFullframe")->currentText(), c.intervalText);
        EXPECT_EQ(Combo("videoFramerate")->currentText(), c.framerateText);
        EXPECT_EQ(Box("checkVideoOn")->isChecked(), c.video);
        EXPECT_EQ(Combo("videoResolution")->isHidden(), !c.video);
    }
}

TEST_F(EditorTest, TheDefaultVideoItemsNameTheInputSettings) {
    OpenForEdit(Station());
    EXPECT_EQ(Combo("videoResolution")->itemText(0), "Default");
    EXPECT_EQ(Combo("videoFramerate")->itemText(0), "Default");
    Settings().setValue("Video/InputResolution", QSize(1280, 720));
    Settings().setValue("Video/InputFramerate", 29970);
    OpenForEdit(Station());
    EXPECT_EQ(Combo("videoResolution")->itemText(0), "Default (1280x720)");
    EXPECT_EQ(Combo("videoResolution")->itemData(0).toSize(), QSize(1, 1));
    EXPECT_EQ(Combo("videoFramerate")->itemText(0), "Default (29.97)");
    EXPECT_EQ(Combo("videoFramerate")->itemData(0).toInt(), 0);
    Settings().setValue("Video/InputFramerate", 15000);
    OpenForEdit(Station());
    EXPECT_EQ(Combo("videoFramerate")->itemText(0), "Default (15)");
}

TEST_F(EditorTest, TickingVideoChoosesTheDefaultSizeAndUntickingStoresNone) {
    OpenForEdit(Station());
    EXPECT_FALSE(Box("checkVideoOn")->isChecked());
    Box("checkVideoOn")->setChecked(true);
    EXPECT_EQ(Combo("videoResolution")->currentIndex(), 0);
    EXPECT_FALSE(Combo("videoResolution")->isHidden());
    EXPECT_FALSE(Combo("videoFramerate")->isHidden());
    Combo("videoResolution")->setCurrentIndex(2);
    StationProfile stored = Ok();
    EXPECT_EQ(stored.videoWidth, 640);
    EXPECT_EQ(stored.videoHeight, 480);

    OpenForEdit(stored);
    Box("checkVideoOn")->setChecked(false);
    EXPECT_TRUE(Combo("videoResolution")->isHidden());
    stored = Ok();
    EXPECT_EQ(stored.videoWidth, 0);
    EXPECT_EQ(stored.videoHeight, 0);
}

} // namespace
} // namespace editortest
