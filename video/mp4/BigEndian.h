// Big-endian fields of MP4 boxes: appended to a box being assembled in
// memory, and read from a box's bytes without ever passing their end.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

inline void AppendBe8(QByteArray &out, uint32_t value) { out.append(static_cast<char>(value)); }

inline void AppendBe16(QByteArray &out, uint32_t value) {
    const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 2);
}

inline void AppendBe24(QByteArray &out, uint32_t value) {
    const char bytes[3] = {static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                           static_cast<char>(value)};
    out.append(bytes, 3);
}

inline void PutBe32(uint8_t *out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

inline void PutBe64(uint8_t *out, uint64_t value) {
    PutBe32(out, static_cast<uint32_t>(value >> 32));
    PutBe32(out + 4, static_cast<uint32_t>(value));
}

inline void AppendBe32(QByteArray &out, uint32_t value) {
    uint8_t bytes[4];
    PutBe32(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

inline void AppendBe64(QByteArray &out, uint64_t value) {
    uint8_t bytes[8];
    PutBe64(bytes, value);
    out.append(reinterpret_cast<const char *>(bytes), 8);
}

inline uint32_t GetBe32(const uint8_t *in) {
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

// Reads fields in order from a byte range. A read past the end yields 0 and
// marks the cursor failed; every later read fails too, so a parser checks
// failed() once at the end.
class BeCursor {
  public:
    BeCursor(const char *data, uint64_t size)
        : data_(reinterpret_cast<const uint8_t *>(data)), left_(size) {}
    explicit BeCursor(const QByteArray &bytes)
        : BeCursor(bytes.constData(), static_cast<uint64_t>(bytes.size())) {}
    // The cursor keeps a pointer into the bytes: they must outlive it.
    explicit BeCursor(QByteArray &&) = delete;

    uint64_t left() const { return failed_ ? 0 : left_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

    // True when `count` entries of `bytesEach` bytes fit into what is left;
    // otherwise marks the cursor failed.
    bool fits(uint64_t count, uint64_t bytesEach) {
        if (failed_ || (bytesEach != 0 && count > left_ / bytesEach)) {
            failed_ = true;
            return false;
        }
        return true;
    }

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u24() { return static_cast<uint32_t>(take(3)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    double f64() {
        const uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    void skip(uint64_t count) {
        if (failed_ || count > left_) {
            failed_ = true;
            return;
        }
        data_ += count;
        left_ -= count;
    }

    void copy(void *out, uint64_t count) {
        if (failed_ || count > left_) {
            failed_ = true;
            std::memset(out, 0, count);
            return;
        }
        std::memcpy(out, data_, count);
        data_ += count;
        left_ -= count;
    }

    QByteArray bytes(uint64_t count) {
        if (failed_ || count > left_) {
            failed_ = true;
            return {};
        }
        QByteArray out(reinterpret_cast<const char *>(data_), static_cast<int>(count));
        data_ += count;
        left_ -= count;
        return out;
    }

  private:
    uint64_t take(int count) {
        if (failed_ || left_ < static_cast<uint64_t>(count)) {
            failed_ = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | data_[i];
        }
        data_ += count;
        left_ -= static_cast<uint64_t>(count);
        return value;
    }

    const uint8_t *data_;
    uint64_t left_;
    bool failed_ = false;
};
