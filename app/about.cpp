/*
 * Fills the form's labels and keeps the version text within its label. retranslate() sets the
 * texts; the fitting follows at once if the box is visible, or else from showEvent(). The product
 * logo and Close only emit SwitchToLive(), so hiding the box is left to the receiver.
 */
#include "app/about.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "ui_about.h"

#include <QFontMetrics>

namespace {

// The maker's logo shows the screen's resolutions and the toolkit's version
// on every fifth click since the program started.
constexpr int kClicksPerResolutionLine = 5;
int wxbLogoClicks = 0;

QString FooterLine() { return QStringLiteral("\u00a9 Brantwell"); }

} // namespace

about::about(QWidget *parent) : QDialog(parent), ui(new Ui::about) {
    ui->setupUi(this);
    // windowType() keeps the type bits alone, so hints set earlier are dropped before the two new
    // ones are added.
    setWindowFlags(windowType() | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    retranslate();
}

about::~about() { delete ui; }

void about::retranslate() {
    ui->retranslateUi(this);
    // Has to follow retranslateUi(), which may write the form's own texts into the labels.
    ui->VersionNr->setText(QStringLiteral("ORVI LIVE Fieldline V %1").arg(QLatin1String(version)));
    ui->Footer->setText(FooterLine());
    if (isVisible()) {
        FitVersionLabel();
    }
}

int about::FittedPixelSize(int labelWidth, int textWidth, int pixelSize) {
    // The :: picks the shared helper; without it the method would call itself.
    return ::FittedPixelSize(labelWidth, textWidth, pixelSize);
}

void about::FitVersionLabel() {
    QLabel *label = ui->VersionNr;
    label->ensurePolished();
    const QFont font = label->font();
    const int textWidth = QFontMetrics(font).horizontalAdvance(label->text());
    const int fitted = FittedPixelSize(label->width(), textWidth, font.pixelSize());
    // 0 means the text already fits, so a size set earlier stays and the label is not enlarged
    // again.
    if (fitted != 0) {
        label->setStyleSheet(QStringLiteral("font: %1px; min-height: 1.0em;").arg(fitted));
    }
}

void about::resizeEvent(QResizeEvent *event) { QDialog::resizeEvent(event); }

void about::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FitVersionLabel();
}

void about::on_OrviLogo_clicked() { emit SwitchToLive(); }

void about::on_Close_clicked() { emit SwitchToLive(); }

void about::on_WXBLogo_clicked() {
    ++wxbLogoClicks;
    if (wxbLogoClicks % kClicksPerResolutionLine != 0) {
        return;
    }
    ui->Footer->setText(QStringLiteral("%1 x %2 Dpi / %3 x %4 Dpi - Qt %5")
                            .arg(physicalDpiX())
                            .arg(physicalDpiY())
                            .arg(logicalDpiX())
                            .arg(logicalDpiY())
                            .arg(QLatin1String(qVersion())));
}
