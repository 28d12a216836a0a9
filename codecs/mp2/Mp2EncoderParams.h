#pragma once
// How the sender maps a network sample rate and a bit rate onto the Layer II
// encoder's indexes.

namespace mp2enc {

// 0 = 44100, 1 = 48000 (and any other rate from 32000 up), 2 = 32000,
// 3 = 22050, 4 = 24000 (and any other rate below 32000), 5 = 16000.
int SamplingRateIndexFor(int rateHz);

// 0-based position of the smallest Layer II bit rate at or above bitRate
// (bit/s) in the list of the rate's version; a bit rate above the list's last
// entry is held at the last entry (index 13), since the header has no code
// past it.
int BitRateIndexFor(int bitRateBps, int rateHz);

// Bit rate in kbit/s of a 0-based index for the version of the rate index.
int LayerTwoBitRateKbps(int samplingRateIndex, int bitRateIndex);

// Sampling frequency in Hz of a sampling-rate index (0 for an unknown one).
int LayerTwoSampleRateHz(int samplingRateIndex);

} // namespace mp2enc
