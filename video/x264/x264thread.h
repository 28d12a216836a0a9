// The encoder thread: camera frames are copied into a queue by the capture
// side and encoded one by one, oldest first, on a thread of time-critical
// priority. A frame is dropped when more than 10 wait.
//
// Threads: pushbuffer and info on the thread that delivers camera frames;
// run (and through it X264EncLibEnc and the output callback) on this
// thread; startThread, stopThread and the destructor on the thread that
// sets the encoder up and closes it, while no other call runs. The queue and
// the status text are shared under `mutex`; the encoder runs outside it, so
// frame delivery never waits for the encoder.
#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

// One queued frame: a private copy in the encoder's input layout.
struct x264data {
    int64_t timestamp = 0; // capture time in microseconds
    uint64_t length = 0;
    std::unique_ptr<char[]> data;

    void init(const char *bytes, uint64_t count, int64_t timestampUs);
    void remove();
};

class x264thread : public QThread {
  public:
    // More waiting frames than this and a new one is dropped.
    static constexpr int kMaxWaiting = 10;
    // The pause after each pass, which bounds encoding to fewer than 100
    // frames a second.
    static constexpr int kPauseMs = 10;
    static constexpr int kStopWaitMs = 5000;

    explicit x264thread(QObject *parent = nullptr);
    ~x264thread() override;

    virtual void startThread();
    // Lets the loop encode every queued frame and end; waits at most 5 s.
    virtual void stopThread();

    // Queues a copy of a frame, or drops it when the queue is full.
    void pushbuffer(const char *bytes, uint64_t length, int64_t timestampUs);
    // "enqueued <n>"
    QString info();
    // The last queue message; cleared when the thread ends.
    QString status();

  protected:
    void run() override;

  private:
    bool encodeNextBuffer();

    QString status_;
    QList<x264data *> queue_;
    std::atomic<bool> running_{false};
    QMutex mutex_;
};
