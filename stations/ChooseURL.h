// The small dialog "Add phonebook from the internet": the user types the
// address of a phone book. It only collects the address (NewURL), learns
// the outcome of the download from the main window (ready) and remembers
// the last address answered and its own place. GUI thread only.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

namespace Ui {
class ChooseURL;
}

class ChooseURL : public QDialog {
    Q_OBJECT

  public:
    // The parent is required: the first position is centred on it.
    explicit ChooseURL(QWidget *parent);
    ~ChooseURL() override;

    // Puts the address into the field and shows the dialog.
    void showWithURL(QString url);
    // The outcome of the download the last NewURL started: 0 when a reply
    // was handled (the address is remembered and the dialog is done), else
    // nothing was downloaded and the dialog stays open for a correction.
    void ready(int status);

    // The remembered outer window rectangle.
    QRect geometry;

  signals:
    void NewURL(QString url);
    void hideme();

  private slots:
    void on_OK_clicked();
    void on_Cancel_clicked();

  protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    Ui::ChooseURL *ui = nullptr;
};
