// The call prompt for a station that arrived from a station link: "Call"
// calls it at once (Call(true)), "Done" only closes the prompt; both first
// ask the main window to hide it (hideme). GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class asktocall;
}

class asktocall : public QDialog {
    Q_OBJECT

  public:
    explicit asktocall(QWidget *parent = nullptr);
    ~asktocall() override;

    void setLabel(const QString &text);
    QString label() const;

  signals:
    void Call(bool on);
    void hideme();

  public slots:
    void on_call_clicked();
    void on_reject_clicked();

  private:
    Ui::asktocall *ui;
};
