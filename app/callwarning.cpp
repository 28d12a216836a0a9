/*
 * Turns each button click into one cwbutton signal with a fixed text and leaves closing the dialog
 * to the receiver. A hidden button stays hidden when the dialog closes, so showAllButtons() has to
 * come before hideButton() for each new call.
 */
#include "app/callwarning.h"

#include "ui_callwarning.h"

#include <QPushButton>

callwarning::callwarning(QWidget *parent) : QDialog(parent), ui(new Ui::callwarning) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

callwarning::~callwarning() { delete ui; }

void callwarning::setLabel(const QString &text) { ui->label->setText(text); }

QString callwarning::label() const { return ui->label->text(); }

void callwarning::hideButton(const QString &name) {
    for (QPushButton *button : {ui->pickup, ui->ignore, ui->reject}) {
        // Compares object names set by the form, so renaming a button there breaks the match.
        if (button->objectName() == name) {
            button->hide();
        }
    }
}

void callwarning::showAllButtons() {
    for (QPushButton *button : {ui->pickup, ui->ignore, ui->reject}) {
        button->show();
    }
}

void callwarning::on_pickup_clicked() { emit cwbutton(QStringLiteral("pickup")); }

void callwarning::on_ignore_clicked() { emit cwbutton(QStringLiteral("ignore")); }

void callwarning::on_reject_clicked() { emit cwbutton(QStringLiteral("reject")); }
