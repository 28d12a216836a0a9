// The "About Info" box: a fixed 600 x 600 frameless picture with the product
// logo, the program's name and version, a footer line and a Close button.
// The main window makes it once and shows it; the box asks to go back to the
// live view with SwitchToLive(). GUI thread only.
#pragma once

#include <QDialog>

namespace Ui {
class about;
}

class about : public QDialog {
    Q_OBJECT

  public:
    explicit about(QWidget *parent = nullptr);
    ~about() override;

    // Window title, button text, version and footer in the language now in
    // use; fits the version again while the box is shown.
    void retranslate();

    // The pixel size that lets a text of textWidth fit a label of labelWidth
    // when it is drawn at pixelSize now, one pixel under the proportional
    // size; 0 when the text fits or the proportional size would not shrink it.
    static int FittedPixelSize(int labelWidth, int textWidth, int pixelSize);

  signals:
    void SwitchToLive();

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private slots:
    void on_OrviLogo_clicked();
    void on_Close_clicked();
    void on_WXBLogo_clicked();

  private:
    void FitVersionLabel();

    Ui::about *ui;
};
