// Microphone mute, the cue monitor, the microphone fader's scales and the
// floating dB labels of the faders.
#include "app/LiveBase.h"

#include "app/CueLevels.h"
#include "app/common/AppGlobals.h"
#include "controller/CLiveLib.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

// Sent to the engine in place of micGain while muted; micGain keeps the fader's value, so unmuting
// has the right gain at hand.
constexpr double kMutedDb = -100.0;

// Gain scale: 0..40 in 1 dB steps around 0 dB at 20. Level scale: 0..400,
// 0 dB at 200, 0.1 dB per step above and 0.3 dB below.
constexpr int kGainScaleMax = 40;
constexpr int kGainScaleZero = 20;
constexpr int kLevelScaleMax = 400;
constexpr int kLevelScaleZero = 200;
// 0.1 and 0.3 dB as tenths: whole dB values stay whole (-10 steps down is
// exactly -3 dB, not -3.0000000000000004).
constexpr double kTenthsPerDb = 10.0;
constexpr int kLevelStepUpTenths = 1;
constexpr int kLevelStepDownTenths = 3;
constexpr double kGainMinDb = -20.0, kGainMaxDb = 20.0;
// These ends follow from the steps: 200 steps up of 0.1 dB reach 20, 200 steps down of 0.3 dB
// reach -60.
constexpr double kLevelMinDb = -60.0, kLevelMaxDb = 20.0;

// Values truncated below this read as silence.
constexpr int kSilentBelowDb = -59;
// How far the label travels over the fader's whole range [px].
constexpr int kLabelTravelPx = 146;
constexpr int kValueLabelShowMs = 1500;
const char kReferenceProperty[] = "valueLabelReference";

} // namespace

void LiveBase::ApplyInputGain() {
    CLiveLib *c = controller();
    const double gain = c->micMuted ? kMutedDb : c->micGain;
    if (c->engine != nullptr) {
        c->engine->SetInputGain(gain, gain);
    }
}

// Muting while the cue is on only switches the cue off and leaves micMuted as it was; it takes a
// second call to mute.
void LiveBase::on_Mute(bool mute) {
    CLiveLib *c = controller();
    if (CueIsOn(c->cueLevel) && mute) {
        on_Cue(false);
        return;
    }
    c->micMuted = mute;
    ApplyInputGain();
    updateCueButton();
}

void LiveBase::on_Cue(bool cue) {
    CLiveLib *c = controller();
    if (c->micMuted && cue) {
        // The first press only unmutes.
        c->micMuted = false;
        ApplyInputGain();
        // The cue level is still off here, so in cue mode this redraw also takes back the checked
        // state that the press has just set.
        updateCueButton();
        return;
    }
    const bool fixed = Setting("Buttons/FixedCue", false).toBool();
    const double level = !cue ? kCueOffDb : fixed ? kFixedCueDb : kCueAtReturnLevelsDb;
    c->cueLevel = level;
    if (c->engine != nullptr) {
        c->engine->SetCUELevel(level);
    }
    updateCueButton();
}

// In mute mode this keeps on_Mute's rule: a press while the cue is on ends the cue instead of
// muting.
void LiveBase::CueButtonToggled(bool checked) {
    if (!micMuteNotCue) {
        on_Cue(checked);
        return;
    }
    CLiveLib *c = controller();
    if (!CueIsOn(c->cueLevel) || !checked) {
        c->micMuted = checked;
        ApplyInputGain();
        updateCueButton();
        return;
    }
    on_Cue(false);
}

double LiveBase::MicValuetodB(int value) const {
    const int v = std::max(value, 0);
    if (!micFaderAsLevel) {
        return std::min(v, kGainScaleMax) - kGainScaleZero;
    }
    const int c = std::min(v, kLevelScaleMax) - kLevelScaleZero;
    if (c > 0) {
        return c * kLevelStepUpTenths / kTenthsPerDb;
    }
    if (c < 0) {
        return c * kLevelStepDownTenths / kTenthsPerDb;
    }
    return 0.0;
}

// Reverses MicValuetodB, but the cast drops fractions: -1 dB on the level scale is 200 - 3.33,
// stored as 196, which reads back as -1.2 dB. Values outside the active scale are clamped first,
// so -30 dB on the gain scale gives position 0.
int LiveBase::MicdBtoValue(double dB) const {
    if (!micFaderAsLevel) {
        return static_cast<int>(kGainScaleZero + std::clamp(dB, kGainMinDb, kGainMaxDb));
    }
    const double clamped = std::clamp(dB, kLevelMinDb, kLevelMaxDb);
    const double steps =
        clamped * kTenthsPerDb / (clamped > 0 ? kLevelStepUpTenths : kLevelStepDownTenths);
    return static_cast<int>(kLevelScaleZero + steps);
}

void LiveBase::SetValueLabelReference(QLabel *label, int position) {
    label->setProperty(kReferenceProperty, position);
}

void LiveBase::setValueLabel(QSlider *slider, QLabel *label, double dB) {
    // The cast truncates toward zero: -59.7 becomes -59 and is still shown as a number, while -60
    // shows as silence.
    if (static_cast<int>(dB) < kSilentBelowDb) {
        label->setText(QStringLiteral("-oo dB"));
    } else {
        const bool whole = dB == static_cast<double>(static_cast<long long>(dB));
        label->setText(QStringLiteral("%1dB").arg(dB, 0, 'f', whole ? 0 : 1));
    }

    const QPoint p = slider->mapToGlobal(QPoint(0, 0));
    const int max = std::max(slider->maximum(), 1);
    int x = p.x() + (slider->width() - label->width()) / 2;
    // The middle position leaves the label centred. At 40 of 40 it rises by 20 * 146 / 40 = 73 px,
    // at 0 it sinks by 73 px, and a 0..400 range gives the same travel.
    int y = p.y() + (slider->height() - label->height()) / 2 -
            ((slider->value() - max / 2) * kLabelTravelPx) / max;

    QString style = QStringLiteral("color: black; font-size: %1px; background-color:none; "
                                   "border: none; ")
                        .arg(label->height() / 2);
    const QVariant stored = label->property(kReferenceProperty);
    const int reference = stored.isValid() ? stored.toInt() : 1;
    // The reference is the position before a step. From 20, a step to 21 puts the label below the
    // handle and a step to 19 puts it above. A reference of 0, as set for a drag, keeps it above.
    if (reference != 0 && slider->value() >= reference) {
        y += static_cast<int>(label->height() * 1.5);
        label->setAlignment(Qt::AlignCenter);
        style += QStringLiteral("border-image: url(:/sliderValueDown) stretch;");
    } else {
        y -= static_cast<int>(label->height() * 1.3);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        style += QStringLiteral("border-image: url(:/sliderValueUp) stretch;");
    }
    label->setStyleSheet(style);
    // y is still a screen coordinate here. A label stopped at the top edge moves left by its own
    // width instead of covering the fader's centre line.
    if (y < 0) {
        y = 0;
        x -= label->width();
    }
    label->move(label->parentWidget()->mapFromGlobal(QPoint(x, y)));
    showValueLabel(label);
}

QTimer *LiveBase::ValueLabelTimer() {
    // Lives as long as the application object: one timer for every label.
    static QTimer *timer = nullptr;
    if (timer == nullptr) {
        timer = new QTimer(QCoreApplication::instance());
        // The application object deletes the timer as its child. Clearing the pointer lets a later
        // application object get a new timer instead of a dangling one.
        QObject::connect(timer, &QObject::destroyed, [] { timer = nullptr; });
    }
    return timer;
}

void LiveBase::showValueLabel(QLabel *label) {
    if (!isVisible()) {
        return;
    }
    label->raise();
    label->show();
    QTimer *timer = ValueLabelTimer();
    // Once per label: the timer serves every change of every fader.
    connect(timer, &QTimer::timeout, label, &QWidget::hide, Qt::UniqueConnection);
    // Starting a running timer restarts it, so a label stays until 1500 ms after the last change,
    // and moving one fader also prolongs the other's label.
    timer->start(kValueLabelShowMs);
}
