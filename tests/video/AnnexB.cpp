#include "tests/video/AnnexB.h"

namespace mp4test {

std::vector<QByteArray> NalUnits(const QByteArray &stream) {
    std::vector<QByteArray> units;
    int start = -1;
    int i = 0;
    while (i + 2 < stream.size()) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (start >= 0) {
                int end = i;
                while (end > start && stream[end - 1] == 0) {
                    --end; // the zero byte of a four-byte start code
                }
                units.push_back(stream.mid(start, end - start));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start >= 0 && start < stream.size()) {
        units.push_back(stream.mid(start));
    }
    return units;
}

std::vector<QByteArray> EncoderBuffers(const QByteArray &stream) {
    std::vector<QByteArray> buffers;
    QByteArray buffer;
    for (const QByteArray &unit : NalUnits(stream)) {
        if (unit.isEmpty()) {
            continue;
        }
        const char length[4] = {
            static_cast<char>(unit.size() >> 24), static_cast<char>(unit.size() >> 16),
            static_cast<char>(unit.size() >> 8), static_cast<char>(unit.size())};
        buffer.append(length, 4).append(unit);
        const int type = unit[0] & 0x1F;
        if (type == 1 || type == 5) {
            buffers.push_back(buffer);
            buffer.clear();
        }
    }
    return buffers;
}

} // namespace mp4test
