// The levels of the cue monitor (the reporter hears the own microphone in
// the headphones) as the live view and its pop-up set them in the engine.
#pragma once

// Cue off: the local monitor gets the factor 0.
constexpr double kCueOffDb = -100.0;
// The cue at a fixed output level ("Buttons/FixedCue").
constexpr double kFixedCueDb = -17.0;
// Below -199 dB the engine monitors the local audio at the return levels.
constexpr double kCueAtReturnLevelsDb = -200.0;

// The cue counts as off while its level lies in (-101, -99) dB.
inline bool CueIsOn(double cueLevelDb) { return !(cueLevelDb > -101.0 && cueLevelDb < -99.0); }
