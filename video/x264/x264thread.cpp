/*
 * Separates the arrival of frames from their encoding: pushbuffer copies a frame into a queue
 * guarded by mutex_, and run takes frames out in order on its own thread and hands them to
 * X264EncLibEnc. Clearing running_ ends the paced loop, after which the rest of the queue is still
 * encoded. The encoder therefore has to stay open until the thread has finished.
 */
#include "video/x264/x264thread.h"

#include "video/x264/X264EncLib.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cstring>

void x264data::init(const char *bytes, uint64_t count, int64_t timestampUs) {
    data.reset(new char[count]);
    std::memcpy(data.get(), bytes, count);
    length = count;
    timestamp = timestampUs;
}

void x264data::remove() {
    data.reset();
    length = 0;
    timestamp = 0;
}

x264thread::x264thread(QObject *parent) : QThread(parent) {}

x264thread::~x264thread() {
    running_.store(false);
    if (isRunning()) {
        wait(kStopWaitMs);
    }
    for (x264data *frame : queue_) {
        delete frame;
    }
}

void x264thread::startThread() {
    // Set before the thread starts, or run could find it false and leave at once.
    running_.store(true);
    start(QThread::TimeCriticalPriority);
}

void x264thread::stopThread() {
    running_.store(false);
    if (isRunning()) {
        wait(kStopWaitMs);
    }
}

void x264thread::pushbuffer(const char *bytes, uint64_t length, int64_t timestampUs) {
    int waiting;
    {
        QMutexLocker lock(&mutex_);
        waiting = queue_.size();
        // A frame arriving behind too long a queue is dropped, which bounds memory when encoding
        // falls behind.
        if (waiting > kMaxWaiting) {
            status_ = QCoreApplication::translate("x264thread", "Queue to large to catchup");
            return;
        }
        if (waiting >= 2) {
            status_ =
                QCoreApplication::translate("x264thread", "x264thread enqueued %1").arg(waiting);
        }
    }
    // Allocated and copied outside the lock, so the encoding thread is not held up by a large
    // copy.
    auto *frame = new x264data;
    frame->init(bytes, length, timestampUs);
    QMutexLocker lock(&mutex_);
    queue_.append(frame);
}

QString x264thread::info() {
    QMutexLocker lock(&mutex_);
    return QCoreApplication::translate("x264thread", "enqueued %1").arg(queue_.size());
}

QString x264thread::status() {
    QMutexLocker lock(&mutex_);
    return status_;
}

void x264thread::run() {
    while (running_.load()) {
        encodeNextBuffer();
        msleep(kPauseMs);
    }
    while (encodeNextBuffer()) {
    }
    QMutexLocker lock(&mutex_);
    status_.clear();
}

bool x264thread::encodeNextBuffer() {
    std::unique_ptr<char[]> bytes;
    int64_t timestamp;
    {
        QMutexLocker lock(&mutex_);
        if (queue_.isEmpty()) {
            return false;
        }
        x264data *frame = queue_.takeFirst();
        // The bytes are moved out before their record is deleted, so they outlive it and encoding
        // can run without the lock.
        bytes = std::move(frame->data);
        timestamp = frame->timestamp;
        delete frame;
    }
    X264EncLibEnc(reinterpret_cast<const uint8_t *>(bytes.get()), timestamp);
    return true;
}
