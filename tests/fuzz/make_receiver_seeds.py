#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_receiver_datagrams (see the layout at the
top of FuzzReceiverDatagrams.cpp): a few short streams of each kind the
receiver meets. Run from the project root; the seeds are committed."""
import os
import struct

OUT = "tests/fuzz/corpus/fuzz_receiver_datagrams"

# Set-up byte values (indices into the target's tables).
RTP, RAW, SIP, RELAY = 0, 1, 2, 4
FAKES = 4  # flag: fake decoders installed


def setup(protocol, flags=FAKES, pt=1, name=13, rate=3, channels=1, frame=5, config=3,
          bitrate=0, encoder=10):
    return bytes([protocol, flags, pt, name, rate, channels, frame, config, bitrate, encoder])


def rtp(pt, seq, payload, ext=b""):
    b0 = 0x80 | (0x10 if ext else 0)
    return struct.pack(">BBHII", b0, pt, seq & 0xFFFF, seq * 512, 0x11223344) + ext + payload


def datagram(d):
    return bytes([0]) + struct.pack("<H", len(d)) + d


FETCH = bytes([4])


def tick(ms):
    return bytes([5, ms // 4])


def stream(packets, every_ms=12):
    out = b""
    for p in packets:
        out += datagram(p) + tick(every_ms) + FETCH
    return out


def l16(n, start=0):
    return b"".join(struct.pack(">h", (start + i * 300) % 30000) for i in range(n))


def mp2_frame(header, size, fill):
    return bytes(header) + bytes([fill]) * (size - 4)


seeds = {
    "rtp_l16_mono": setup(RTP)
    + stream([rtp(11, s, l16(512, s)) for s in range(6)]),
    "rtp_report_and_gap": setup(RTP)
    + stream([rtp(11, s, l16(64), ext=b"OQ\x00\x01\x00\x03\x00\xc8") for s in (1, 2, 3, 4, 5, 7, 9)]),
    "mp2_pt14": setup(RTP)
    + stream([rtp(14, s, bytes(4) + mp2_frame([0xFF, 0xFD, 0x84, 0x04], 384, s) * 2)
              for s in range(3)]),
    "vada24_pt22": setup(RTP)
    + stream([rtp(22, s, bytes([0x49]) + bytes(range(90))) for s in range(4)]),
    "opus_pt21": setup(RTP) + stream([rtp(21, s, bytes([16, 0xFC]) + bytes(40)) for s in range(4)]),
    "sip_aac_units": setup(SIP, name=0, rate=3, channels=2, frame=1, config=1)
    + stream([rtp(97, s, bytes([0, 0x30]) + struct.pack(">HHH", 10 << 3, 20 << 3, 30 << 3)
                  + bytes(60)) for s in range(4)]),
    "sip_mpa": setup(SIP, name=1, rate=3, channels=2, bitrate=2)
    + stream([rtp(97, s, bytes(4) + mp2_frame([0xFF, 0xFD, 0xC4, 0x04], 768, 1))
              for s in range(3)]),
    "relay_hello": setup(RELAY)
    + datagram(struct.pack(">BBHII", 0x80, 97, 1, 0, 12345) + b"Studio")
    + bytes([7, 1])
    + stream([rtp(11, s, l16(128)) for s in range(4)]),
    "raw_udp_own_l16": setup(RAW, rate=3, encoder=10)
    + stream([l16(480, s) for s in range(5)]),
}

os.makedirs(OUT, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
print(f"{len(seeds)} seeds in {OUT}")
