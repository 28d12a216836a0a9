// The live view's level meter: two stereo bar meters in LCD style, the
// outgoing audio (microphone or played file) in the top strip and the
// incoming network audio in the bottom strip, each with peak marks and a
// five-step connection-quality block at its left end, and a dB scale between
// them. It polls the controller every 30 ms; nothing pushes values to it.
//
// Threads: GUI thread only (its timer and paint events).
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

class QTimer;
struct ConnectionQuality;

class LevelMeter : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSegments = 60;
    static constexpr int kPollMs = 30;

    explicit LevelMeter(QWidget *parent = nullptr);
    ~LevelMeter() override;

    // What one poll turns the controller's figures into (left, right).
    struct Reading {
        int outLevel[2] = {0, 0};
        int inLevel[2] = {0, 0};
        int outPeak[2] = {0, 0};
        int inPeak[2] = {0, 0};
        bool outClip[2] = {false, false};
        int outQuality = 0;
        int inQuality = 0;
    };
    // Left and right values of GetLevels (network level, microphone level,
    // network hold, microphone hold) and the two quality records.
    static Reading Read(const int left[4], const int right[4], const ConnectionQuality &far,
                        const ConnectionQuality &local);
    // A meter position (0 full scale .. 79 bottom) as lit segments 0..60.
    static int Segments(int position);

    const Reading &reading() const { return reading_; }
    // Height of each strip for the widget's height.
    static int StripHeight(int height);

  public slots:
    void myTimer();

  signals:
    // Declared for the form's sake; nothing emits it.
    void meterChanged();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void ComputeGeometry();
    void PaintQuality(class QPainter &p, int quality);
    void PaintSegments(QPainter &p, const int level[2]);
    void PaintPeak(QPainter &p, int row, int peak, const QColor &colour);
    void PaintScale(QPainter &p);

    QTimer *timer_ = nullptr;
    QFont font_;
    QSize sizeSeen_{0, 0};
    int strip_ = 0; // strip height s
    int pitch_ = 0; // segment pitch g
    QRect segments_[2][kSegments]; // upper row, lower row; strip coordinates
    Reading reading_;
};
