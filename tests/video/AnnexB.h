// Raw H.264 streams (Annex B) as the encoder would hand them over.
#pragma once

#include <QByteArray>

#include <vector>

namespace mp4test {

// The NAL units of an Annex B stream (start codes of 3 or 4 bytes).
std::vector<QByteArray> NalUnits(const QByteArray &stream);

// One encoder output buffer per picture: every unit up to and including a
// coded slice, each behind its 4-byte big-endian length.
std::vector<QByteArray> EncoderBuffers(const QByteArray &stream);

} // namespace mp4test
