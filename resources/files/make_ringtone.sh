#!/bin/sh
# Makes ringtone.wav, the ring of an incoming call: two bursts of a 440 Hz
# and 480 Hz tone pair, 0.4 s each with a 0.2 s gap, then 0.4 s of quiet:
# 1.4 s, mono, 16 bits at 16 kHz. Run it from anywhere; it needs sox.
set -eu
cd "$(dirname "$0")"
sox -n -r 16000 -b 16 -c 1 ringtone.wav \
    synth 0.4 sine 440 synth 0.4 sine mix 480 \
    gain -9 fade 0.01 0.4 0.01 \
    pad 0 0.2 repeat 1 pad 0 0.2
