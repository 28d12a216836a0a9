// The incoming-call dialog: the caller and three buttons, "Pickup call",
// "Ignore" and "Reject", whose choice leaves as cwbutton with the texts
// "pickup", "ignore" and "reject". It stays on top of other windows and has
// no parent: it shows while the main window is minimised. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class callwarning;
}

class callwarning : public QDialog {
    Q_OBJECT

  public:
    explicit callwarning(QWidget *parent = nullptr);
    ~callwarning() override;

    void setLabel(const QString &text);
    QString label() const;
    // Hides the button named "pickup", "ignore" or "reject"; other names
    // do nothing.
    void hideButton(const QString &name);
    // All three buttons shown again, for the next call.
    void showAllButtons();

  signals:
    void cwbutton(QString button);

  public slots:
    void on_pickup_clicked();
    void on_ignore_clicked();
    void on_reject_clicked();

  private:
    Ui::callwarning *ui;
};
