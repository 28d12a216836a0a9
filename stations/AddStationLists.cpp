// The station editor's choice lists: codecs, sample and bit rates, frames per
// packet and the video lists. Each choice goes into `profile` at once.
#include "stations/addstation.h"

#include "app/common/AppGlobals.h"
#include "engine/base/Capabilities.h"
#include "engine/base/EngineTypes.h"
#include "ui_addstation.h"

#include <QComboBox>
#include <QSettings>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Turns codec capabilities and fixed tables into combo box items and writes the user's picks back
// to `profile`. A pick runs down a chain: the codec sets the channel box and the sample rates,
// rate and channel count set the bit rates, and those set the frames-per-packet texts. A refill
// reads what the step before it stored, so the order matters. Qt fires a combo box's change
// signals while it is being filled, so old values are saved in locals and `fillingRates` mutes the
// sample rate slot. The video lists stand apart and select the item nearest to a stored value.
constexpr int kMp2 = 0;
constexpr int kL16 = 10;

// The item closest to v among items carrying the numbers `data` (in rising
// order): the first whose midpoint to the next lies above v, else the last.
// With `zeroIsLast` a value of 0 selects the last item.
int NearestItem(const std::vector<int> &data, int v, bool zeroIsLast) {
    const int last = static_cast<int>(data.size()) - 1;
    for (int i = 0; i < last; ++i) {
        // The midpoint is a whole number and belongs to the upper item: between 256 and 512 it is
        // 384, so 383 selects 256 and 384 selects 512. An empty list skips the loop and gives -1,
        // which Qt takes as no selection.
        if ((!zeroIsLast || v != 0) && v < (data[i] + data[i + 1]) / 2) {
            return i;
        }
    }
    return last;
}

// Item data of a list as numbers; a size counts by its width.
std::vector<int> ItemNumbers(const QComboBox *list) {
    std::vector<int> numbers;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant data = list->itemData(i);
        // A QSize does not convert to a number, so toInt() would give 0 for every resolution and
        // NearestItem would lose its rising order.
        numbers.push_back(data.type() == QVariant::Size ? data.toSize().width() : data.toInt());
    }
    return numbers;
}

// A fixed list item: its translatable text and its number.
struct ListItem {
    const char *text;
    int data;
};

const ListItem kVideoBitrates[] = { // kbit/s
    {QT_TRANSLATE_NOOP("addstation", " 256 Kb"), 256},
    {QT_TRANSLATE_NOOP("addstation", " 512 Kb"), 512},
    {QT_TRANSLATE_NOOP("addstation", "1000 Kb"), 1000},
    {QT_TRANSLATE_NOOP("addstation", "2000 Kb"), 2000},
    {QT_TRANSLATE_NOOP("addstation", "4000 Kb"), 4000}};

const ListItem kFullFrameIntervals[] = { // ms; 0: the encoder's own
    {QT_TRANSLATE_NOOP("addstation", "Default"), 0},
    {QT_TRANSLATE_NOOP("addstation", " 100 ms"), 100},
    {QT_TRANSLATE_NOOP("addstation", " 200 ms"), 200},
    {QT_TRANSLATE_NOOP("addstation", " 300 ms"), 300},
    {QT_TRANSLATE_NOOP("addstation", " 400 ms"), 400},
    {QT_TRANSLATE_NOOP("addstation", " 500 ms"), 500},
    {QT_TRANSLATE_NOOP("addstation", " 600 ms"), 600},
    {QT_TRANSLATE_NOOP("addstation", " 700 ms"), 700},
    {QT_TRANSLATE_NOOP("addstation", " 800 ms"), 800},
    {QT_TRANSLATE_NOOP("addstation", " 900 ms"), 900},
    {QT_TRANSLATE_NOOP("addstation", "1000 ms"), 1000}};

const ListItem kVideoFramerates[] = { // frames per second x 1000
    {QT_TRANSLATE_NOOP("addstation", "15 fps"), 15000},
    {QT_TRANSLATE_NOOP("addstation", "20 fps"), 20000},
    {QT_TRANSLATE_NOOP("addstation", "24 fps"), 24000},
    {QT_TRANSLATE_NOOP("addstation", "30 fps"), 30000}};

// Adds the fixed items after those the list has and selects the one nearest
// to `value`.
template <size_t N> void AddItems(QComboBox *list, const ListItem (&items)[N], int value) {
    for (const ListItem &item : items) {
        // The tables hold texts that are only marked for translation; the lookup happens here,
        // when the list is filled.
        list->addItem(addstation::tr(item.text), item.data);
    }
    // The numbers are read back from the list, not from the table, so items added earlier count in
    // the index. With a leading 0 before 15000, 20000 and so on, the value 0 gives index 0 and
    // 20000 gives index 2.
    list->setCurrentIndex(NearestItem(ItemNumbers(list), value, false));
}

QVariant VideoSetting(const char *key, const QVariant &fallback) {
    return inisettings != nullptr ? inisettings->value(key, fallback) : fallback;
}

} // namespace

QList<QWidget *> addstation::VideoWidgets() const {
    return {ui->labelVideoResolution, ui->videoResolution, ui->labelVideoBitrate,
            ui->videoBitrate,         ui->labelFullFrame,  ui->videoFullframe,
            ui->labelFramerate,       ui->videoFramerate};
}

QList<QWidget *> addstation::CodecRowWidgets() const {
    return {ui->Samplerate, ui->label_samplerate, ui->Bitrate,     ui->label_bitrate,
            ui->Stereo,     ui->frames,           ui->label_frames};
}

const EncoderCapabilities *addstation::EntryOf(int encoder) {
    // A number outside the table gives null instead of reaching the lookup; checkFollow and
    // ResetSamplerates both test for it.
    if (encoder < 0 || encoder >= kEncoderTypeCount) {
        return nullptr;
    }
    return GetEncoderCapabilities(encoder, 0);
}

void addstation::FillFormats() {
    QStringList names;
    for (int type = 0; type < kEncoderTypeCount; ++type) {
        const EncoderCapabilities *entry = GetEncoderCapabilities(type, 0);
        // A first channel count of 0 keeps a codec out of the list. The items carry no codec
        // number: on_Format_currentIndexChanged finds it again by `longname`, so the sorting below
        // may reorder them freely.
        if (entry->channels[0] != 0) {
            names << QString::fromUtf8(entry->longname);
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString &name : names) {
        ui->Format->addItem(name);
    }
}

// The first type whose name equals the text wins. A text that matches none leaves encoder and
// rates as they are, but the frames list and the protocol fields are still refreshed.
void addstation::on_Format_currentIndexChanged(QString text) {
    for (int type = 0; type < kEncoderTypeCount; ++type) {
        const EncoderCapabilities *entry = GetEncoderCapabilities(type, 0);
        if (QString::fromUtf8(entry->longname) != text) {
            continue;
        }
        if (entry->channels[1] != 0) {
            ui->Stereo->setEnabled(true);
            ui->Stereo->show();
        } else {
            const int only = entry->channels[0];
            if (profile.channels != only) {
                // The box is changed, not `profile.channels`: a changed state runs
                // on_Stereo_stateChanged, which stores the count.
                ui->Stereo->setChecked(only == 2);
            }
            ui->Stereo->setEnabled(false);
            ui->Stereo->setVisible(only != 1);
        }
        // Both resets read the encoder, so it is stored first. The sample rates come before the
        // bit rates because ResetBitrates takes its rate from the text the sample rate list shows.
        profile.encoder = static_cast<uint8_t>(type);
        ResetSamplerates();
        ResetBitrates();
        break;
    }
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

void addstation::checkFollow(const EncoderCapabilities *entry) {
    if (entry == nullptr) {
        return;
    }
    // A negative first channel count hides the whole row. The row includes the frames list, so
    // showing it here is provisional: updateframes, run later by the format slot, hides it again
    // for codecs without frames.
    const bool shown = entry->channels[0] >= 0;
    for (QWidget *w : CodecRowWidgets()) {
        w->setVisible(shown);
    }
    // A mono-only codec keeps the box hidden that its choice hid.
    if (entry->channels[0] == 1 && entry->channels[1] == 0) {
        ui->Stereo->hide();
    }
}

void addstation::on_Stereo_stateChanged(int) {
    // Stored before the refills, because ResetBitrates asks for the rates of this channel count.
    profile.channels = ui->Stereo->isChecked() ? 2 : 1;
    ResetSamplerates();
    ResetBitrates();
}

void addstation::ResetSamplerates() {
    // Without this flag, clearing the list and adding its first item would run the sample rate
    // slot, which would overwrite `profile.sampleRate` and refill the bit rates from a half-filled
    // list.
    fillingRates = true;
    const int remembered = profile.sampleRate;
    ui->Samplerate->clear();
    static const int kL16Only44100[] = {32, 35, 36, 38, 40, 41};
    if (profile.encoder == kL16 && std::find(std::begin(kL16Only44100), std::end(kL16Only44100),
                                             profile.protocol) != std::end(kL16Only44100)) {
        // The only item becomes current as soon as it is added; `profile` takes the rate over when
        // ResetBitrates next reads the list's text.
        ui->Samplerate->addItem("44100");
        fillingRates = false;
        ui->Samplerate->setCurrentIndex(0);
        return;
    }
    bool found = false;
    const EncoderCapabilities *entry = EntryOf(profile.encoder);
    checkFollow(entry);
    if (entry != nullptr) {
        // The table ends at its first 0 or after 32 entries.
        for (int i = 0; i < 32 && entry->samplerates[i] != 0; ++i) {
            ui->Samplerate->addItem(QString::number(entry->samplerates[i]));
            if (entry->samplerates[i] == remembered) {
                ui->Samplerate->setCurrentIndex(i);
                found = true;
            }
        }
    }
    fillingRates = false;
    if (found) {
        profile.sampleRate = remembered;
        return;
    }
    // The slot is live again, so moving to the middle item stores its rate: three rates give index
    // 1, four give index 2. With a single rate the index does not move and no slot runs;
    // ResetBitrates, which the format and stereo slots call next, then stores it.
    ui->Samplerate->setCurrentIndex(ui->Samplerate->count() / 2);
}

void addstation::on_Samplerate_currentIndexChanged(QString text) {
    if (fillingRates) {
        return;
    }
    // Stored before the box is touched: unticking it runs on_Stereo_stateChanged, whose refill
    // selects the rate it finds in `profile`.
    profile.sampleRate = ListNumber(text);
    if (profile.sampleRate < 32000 && profile.encoder == kMp2) {
        if (ui->Stereo->isChecked()) {
            ui->Stereo->setChecked(false);
        }
        ui->Stereo->setEnabled(false);
        // If the box was already unticked, no state change stores the count, so it is set here
        // before ResetBitrates uses it.
        profile.channels = 1;
    } else {
        ui->Stereo->setEnabled(true);
    }
    ResetBitrates();
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

void addstation::ResetBitrates() {
    // Clearing and the first addItem run on_Bitrate_currentIndexChanged, which overwrites
    // `profile.bitrate`. The wanted rate therefore lives in this local until it is found again or
    // the middle item replaces it.
    const int remembered = profile.bitrate;
    ui->Bitrate->clear();
    profile.sampleRate = ListNumber(ui->Samplerate->currentText());
    const std::vector<int> rates =
        GetEncoderBitrates(profile.encoder, profile.channels, profile.sampleRate);
    bool found = false;
    for (size_t i = 0; i < rates.size(); ++i) {
        ui->Bitrate->addItem(QString::number(rates[i]));
        if (rates[i] == remembered) {
            ui->Bitrate->setCurrentIndex(static_cast<int>(i));
            found = true;
        }
    }
    if (!found) {
        ui->Bitrate->setCurrentIndex(ui->Bitrate->count() / 2);
    }
}

void addstation::on_Bitrate_currentIndexChanged(QString text) {
    profile.bitrate = ListNumber(text);
    updateframes();
    EnableDisableProtocolFields();
    raise();
}

void addstation::updateframes() {
    if (profile.protocol == 37) {
        ui->frames->hide();
        ui->label_frames->hide();
        return;
    }
    const int gross = ListNumber(ui->Bitrate->itemText(ui->Bitrate->currentIndex()));
    const int rate = profile.sampleRate;
    int packetsPerSecond = 10;
    bool framed = true;
    switch (profile.encoder) {
    case 0:
        // Whole frames per second: 48000 / 1152 gives 41, the fraction dropped. Codecs that reach
        // the default case keep 10, which only feeds the texts of a hidden list.
        packetsPerSecond = rate / 1152;
        break;
    case 3:
    case 4:
    case 5:
        packetsPerSecond = rate / 2048;
        break;
    case 1:
    case 2:
        packetsPerSecond = rate / 1024;
        break;
    default:
        framed = false;
        break;
    }
    ui->frames->setVisible(framed);
    ui->label_frames->setVisible(framed);

    // Refilling runs on_frames_currentIndexChanged with index -1 and then 0, which writes 0 and
    // then 1 into `profile.frames`; the saved number is put back after the loop.
    const int keptFrames = profile.frames;
    ui->frames->clear();
    // Each packet adds 384 bits of headers to the net bit rate.
    for (int perPacket = 1; perPacket <= 4; ++perPacket) {
        // For 128000 bit/s and 41 frames a second, two per packet give 20 packets and Rb = 128000
        // + 384 * 41 / 2 = 135872. The header bits are multiplied before dividing, so they do not
        // inherit the rounding of `packets`.
        const int packets = packetsPerSecond / perPacket;
        ui->frames->addItem(QString::asprintf("%d Rb=%d p/s=%d", perPacket,
                                              gross + 384 * packetsPerSecond / perPacket, packets));
    }
    profile.frames = static_cast<uint8_t>(keptFrames);
}

void addstation::on_frames_currentIndexChanged(int index) {
    profile.frames = static_cast<uint8_t>(index + 1);
    raise();
}

void addstation::on_checkVideoOn_stateChanged(int) {
    const bool on = ui->checkVideoOn->isChecked();
    // 1 x 1 is the size the "Default" item carries. It has to be stored before the call, since
    // ResetVideoResolutions unticks the box when the width is 0.
    if (on && profile.videoHeight == 0 && profile.videoWidth == 0) {
        profile.videoHeight = 1;
        profile.videoWidth = 1;
        ResetVideoResolutions();
    }
    for (QWidget *w : VideoWidgets()) {
        w->setVisible(on);
    }
}

void addstation::ResetVideoResolutions() {
    const int width = profile.videoWidth;
    ui->checkVideoOn->setChecked(width != 0);
    ui->videoResolution->clear();
    // A default QSize is -1 x -1, so a missing setting fails the test below and the item reads
    // plain "Default".
    const QSize input = VideoSetting("Video/InputResolution", QSize()).toSize();
    const QString first = input.width() >= 0 && input.height() >= 0
                              ? tr("Default (%1x%2)").arg(input.width()).arg(input.height())
                              : tr("Default");
    ui->videoResolution->addItem(first, QSize(1, 1));
    static const struct {
        const char *text;
        int width, height;
    } kSizes[] = {{" 320 x 240   4:3", 320, 240},  {" 640 x 480   4:3", 640, 480},
                  {" 720 x 480   3:2", 720, 480},  {" 800 x 600   4:3", 800, 600},
                  {" 960 x 720   4:3", 960, 720},  {"1024 x 576  16:9", 1024, 576},
                  {"1280 x 720  16:9", 1280, 720}, {"1920 x 1080 16:9", 1920, 1080}};
    for (const auto &s : kSizes) {
        ui->videoResolution->addItem(QString::fromLatin1(s.text), QSize(s.width, s.height));
    }
    // Only the width decides: 700 lies between the midpoints 680 and 760 and selects 720 x 480.
    // Width 1 selects "Default", and width 0, with video off, selects the last item.
    ui->videoResolution->setCurrentIndex(
        NearestItem(ItemNumbers(ui->videoResolution), width, true));
}

void addstation::ResetVideoBitrates() {
    ui->videoBitrate->clear();
    AddItems(ui->videoBitrate, kVideoBitrates, profile.videoBitrate);
}

void addstation::ResetFullFrameInterval() {
    ui->videoFullframe->clear();
    AddItems(ui->videoFullframe, kFullFrameIntervals, profile.videoFFInterval);
}

void addstation::ResetVideoFramerates() {
    ui->videoFramerate->clear();
    const int input = VideoSetting("Video/InputFramerate", 0).toInt();
    // The setting is in thousandths of a frame: 29970 is shown as 29.97, because six significant
    // digits hide the small amount added before the division.
    const QString first =
        input != 0 ? tr("Default (%1)").arg((input + 0.0005) / 1000, 0, 'g', 6) : tr("Default");
    ui->videoFramerate->addItem(first, 0);
    AddItems(ui->videoFramerate, kVideoFramerates, profile.videoFramerate);
}
