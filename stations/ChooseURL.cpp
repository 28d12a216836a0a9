/*
 * Asks for a phone-book address and keeps, through inisettings, the last address answered with
 * status 0 and the window rectangle. OK emits NewURL and leaves the dialog open until ready
 * reports the outcome; status 0 stores the text and emits hideme. Cancel emits hideme without
 * storing. The geometry member is loaded in the constructor, used at each show and refreshed on
 * close.
 */
#include "stations/ChooseURL.h"

#include "app/common/AppGlobals.h"
#include "app/common/WindowHelpers.h"
#include "ui_ChooseURL.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>

namespace {

const char kGeometryKey[] = "Geometry/ChooseURL";
const char kLastUrlKey[] = "Last phonebook URL";
// The window never starts above this line, where the menu bar may be.
constexpr int kTopmostY = 20;

} // namespace

ChooseURL::ChooseURL(QWidget *parent) : QDialog(parent), ui(new Ui::ChooseURL) {
    ui->setupUi(this);

    // Centred on the parent, integer halves as the stored rectangles are.
    QRect centred = frameGeometry();
    const QRect around = parent->geometry();
    const int centreX = (around.left() + around.right()) / 2;
    const int centreY = (around.top() + around.bottom()) / 2;
    // QRect's right() is left() + width - 1. With a parent spanning 0 to 799 the centre is 399,
    // and a dialog 400 wide starts at 399 - 199 = 200.
    centred.moveTo(centreX - (centred.right() - centred.left()) / 2,
                   centreY - (centred.bottom() - centred.top()) / 2);
    geometry = inisettings->value(QLatin1String(kGeometryKey), centred).toRect();
    if (geometry.top() < kTopmostY) {
        geometry.setTop(kTopmostY);
    }

    QString first = inisettings->value(QLatin1String(kLastUrlKey), QString()).toString();
    // The options entry serves only while no answered address is stored.
    if (first.isEmpty()) {
        first = inisettings->value(QStringLiteral("Options/pbURL"), QString()).toString();
    }
    ui->lineEdit->setText(first);
    ui->lineEdit->deselect();

    grabGesture(Qt::TapAndHoldGesture);
}

ChooseURL::~ChooseURL() { delete ui; }

void ChooseURL::showWithURL(QString url) {
    ui->lineEdit->setText(url);
    show();
}

void ChooseURL::ready(int status) {
    if (status != 0) {
        return;
    }
    inisettings->setValue(QLatin1String(kLastUrlKey), ui->lineEdit->text());
    emit hideme();
}

void ChooseURL::on_OK_clicked() {
    const QString url = ui->lineEdit->text();
    if (!url.isEmpty()) {
        emit NewURL(url);
    }
}

void ChooseURL::on_Cancel_clicked() { emit hideme(); }

void ChooseURL::keyReleaseEvent(QKeyEvent *event) { event->ignore(); }

void ChooseURL::closeEvent(QCloseEvent *event) {
    // The outer frame is stored, the same kind of rectangle as the constructor's default.
    geometry = frameGeometry();
    inisettings->setValue(QLatin1String(kGeometryKey), geometry);
    event->accept();
}

void ChooseURL::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    AdjustWindowPosition(this, &geometry);
    ui->lineEdit->setFocus();
    // Must follow setFocus: text left selected would be replaced by the first key typed.
    ui->lineEdit->deselect();
    raise();
}
