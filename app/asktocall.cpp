/*
 * Passes the prompt's button clicks on as signals and keeps no state of its own; the text lives in
 * the form's label.
 */
#include "app/asktocall.h"

#include "ui_asktocall.h"

asktocall::asktocall(QWidget *parent) : QDialog(parent), ui(new Ui::asktocall) {
    ui->setupUi(this);
}

asktocall::~asktocall() { delete ui; }

void asktocall::setLabel(const QString &text) { ui->label->setText(text); }

QString asktocall::label() const { return ui->label->text(); }

void asktocall::on_call_clicked() {
    emit hideme();
    emit Call(true);
}

void asktocall::on_reject_clicked() { emit hideme(); }
