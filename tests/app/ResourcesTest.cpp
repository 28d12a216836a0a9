// The resource sets: every picture the windows name, the fonts with their
// licence, the ring tone and the translations.
#include "tests/app/AppTestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTranslator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Every picture name the windows use; a button's states are told apart by
// colour.
const char *const kPictures[] = {"pushbuttonon",
                                 "pushbuttonoff",
                                 "pushbuttonsel",
                                 "pushbuttonselh",
                                 "WindowsIcon",
                                 "About",
                                 "ButtonAbout",
                                 "LogoWXB",
                                 "BackGround",
                                 "Display",
                                 "SliderGroove",
                                 "SliderKnob",
                                 "SliderKnobLock",
                                 "sliderValueUp",
                                 "sliderValueDown",
                                 "HeadPhoneOn",
                                 "HeadPhoneOff",
                                 "CueOn",
                                 "CueOff",
                                 "CueOnMute",
                                 "CueOffMute",
                                 "LEDGray",
                                 "LEDGreen",
                                 "LEDRed",
                                 "LEDAmber",
                                 "DisplayAntennaOff",
                                 "DisplayAntennaFull",
                                 "DisplayRecord",
                                 "DisplayRecordOff",
                                 "DisplayPlay",
                                 "DisplayPlayOff",
                                 "DisplayPlaylist",
                                 "DisplayPlaylistOff",
                                 "RecordButtonOff",
                                 "RecordButtonOn",
                                 "RecordButtonTrying",
                                 "PlayButtonOff",
                                 "PlayButtonTrying",
                                 "PlayButtonStop",
                                 "PlayButtonStopTrying",
                                 "MicButtonOff",
                                 "MicButtonOn",
                                 "MicButtonTrying",
                                 "ConnectButtonOff",
                                 "ConnectButtonOn",
                                 "ConnectButtonTrying",
                                 "TalkBackOn",
                                 "TalkBackOff",
                                 "PresenceAvailable",
                                 "PresenceBusy",
                                 "PresenceAway",
                                 "PresenceOnthephone",
                                 "PresenceOffline",
                                 "Selected",
                                 "AddressBook",
                                 "Generic",
                                 "URI",
                                 "PinCoded",
                                 "Trash",
                                 "search",
                                 "branchClosed",
                                 "branchOpen"};

// Each picture is compared with those before it and only then added to the list, so every pair is
// compared once and none with itself. A name listed twice fails too. The contact sheet is for
// looking at; a picture that doesn't load ends the test before the sheet is saved.
TEST(Resources, EveryPictureLoadsAndNoTwoAreAlike) {
    constexpr int kCell = 96;
    constexpr int kColumns = 8;
    const int count = static_cast<int>(std::size(kPictures));
    // The row count is rounded up: 62 pictures give (62 + 7) / 8 = 8 rows, the last one partly
    // filled.
    QImage sheet(kColumns * kCell, ((count + kColumns - 1) / kColumns) * kCell,
                 QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the cells left over need the fill as well.
    sheet.fill(QColor("#202020"));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    std::vector<QImage> pictures;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(kPictures[i]);
        // The names carry no suffix, so QImage has to recognise the format from the data.
        const QImage picture(QString(":/") + kPictures[i]);
        ASSERT_FALSE(picture.isNull());
        const QRect cell((i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
        // Fits the picture into 88 by 76, enlarging small ones: 200 by 100 becomes 88 by 44. With
        // 4 pixels above, 16 stay free below for the name. Only this copy is scaled; the
        // comparison uses the picture as loaded.
        const QImage shown = picture.scaled(kCell - 8, kCell - 20, Qt::KeepAspectRatio);
        painter.drawImage(cell.x() + (kCell - shown.width()) / 2, cell.y() + 4, shown);
        painter.drawText(cell.adjusted(1, 0, -1, -2), Qt::AlignBottom | Qt::AlignHCenter,
                         kPictures[i]);
        for (size_t j = 0; j < pictures.size(); ++j) {
            // QImage's comparison covers size and pixels, so the same drawing in another size
            // counts as different.
            EXPECT_FALSE(pictures[j] == picture) << "same as " << kPictures[j];
        }
        pictures.push_back(picture);
    }
    painter.end();
    EXPECT_TRUE(sheet.save(apptest::ScreenshotPath("pictures")));
}

// All three weights must register under the single family name "Cabin", so that one name reaches
// each of them. A file that brought a second family name would fail the comparison with the
// one-element list.
TEST(Resources, FontsStandingForNeoSansComeWithTheirLicence) {
    for (const char *file :
         {":/files/Cabin-Regular.otf", ":/files/Cabin-Medium.otf", ":/files/Cabin-Bold.otf"}) {
        SCOPED_TRACE(file);
        const int id = QFontDatabase::addApplicationFont(file);
        // addApplicationFont returns -1 for a file it can't load, and there would be no families
        // to ask for.
        ASSERT_GE(id, 0);
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{"Cabin"});
    }
    QFile licence(":/files/Cabin-OFL.txt");
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("SIL OPEN FONT LICENSE Version 1.1"));
}

TEST(Resources, RingToneIsShortMono16Bit) {
    QFile file(":/files/ringtone.wav");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    // 44 bytes are the smallest usual header: 12 for RIFF, 24 for the format chunk and 8 for the
    // head of the data chunk. This keeps the fixed offsets below, which reach up to byte 35,
    // inside the array.
    ASSERT_GE(wav.size(), 44);
    ASSERT_EQ(wav.left(4), "RIFF");
    // The fixed offsets hold only if the format chunk comes first, straight after "WAVE". A file
    // with another chunk before it stops here instead of giving wrong numbers.
    ASSERT_EQ(wav.mid(8, 8), "WAVEfmt ");
    const auto *bytes = reinterpret_cast<const uchar *>(wav.constData());
    const int format = qFromLittleEndian<quint16>(bytes + 20);
    const int channels = qFromLittleEndian<quint16>(bytes + 22);
    const int rateHz = static_cast<int>(qFromLittleEndian<quint32>(bytes + 24));
    const int bits = qFromLittleEndian<quint16>(bytes + 34);
    EXPECT_EQ(format, 1) << "PCM";
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 16);
    // The data chunk is searched for, as other chunks may stand between it and the format. indexOf
    // gives -1 if there is none, and its length follows the four letters.
    const int dataAt = wav.indexOf("data");
    ASSERT_GT(dataAt, 0);
    const quint32 dataBytes = qFromLittleEndian<quint32>(bytes + dataAt + 4);
    // Two bytes per sample, which relies on the mono and 16-bit checks above: 88200 bytes at 44100
    // Hz last 1.0 s. The 2.0 keeps the division from being cut to whole seconds, and a rate of
    // zero can't pass both bounds.
    const double seconds = dataBytes / (2.0 * rateHz);
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 2.0);
}

TEST(Resources, TranslationsForEveryLanguage) {
    // The fields file and close hold the expected words for "File" in the main window and "Close"
    // in the about window, not file names. Two contexts show that more than one window is
    // translated.
    struct Case {
        const char *language;
        const char *file;
        const char *close;
    };
    const Case cases[] = {
        {"de", "Datei", "Schließen"}, {"fr", "Fichier", "Fermer"},  {"es", "Archivo", "Cerrar"},
        {"it", "File", "Chiudi"},     {"nl", "Bestand", "Sluiten"}, {"pt", "Arquivo", "Fechar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        QTranslator translator;
        // A language that doesn't load ends the whole test, so those after it aren't tried; a
        // wrong word lets the loop go on.
        ASSERT_TRUE(translator.load(QString(":/translation_%1.qm").arg(c.language)));
        // The translator is asked directly and never installed. A missing entry gives an empty
        // string here, where tr would fall back to the source text, so Italian is really tested
        // although its word is also "File".
        EXPECT_EQ(translator.translate("MainWindow", "File"), QString::fromUtf8(c.file));
        EXPECT_EQ(translator.translate("about", "Close"), QString::fromUtf8(c.close));
    }
}

} // namespace
