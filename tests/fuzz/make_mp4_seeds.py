#!/usr/bin/env python3
"""Writes the seed inputs of the MP4 reader's fuzz target.

    make_mp4_seeds.py BASE.mp4 OUT_DIR

BASE is a small file of our own writer (mp4tool live of a few pictures).
Every seed is BASE with one size or count made inconsistent, or a file
built around it, so that each of the reader's checks has an input that
must give ok = false (video.Mp4ReaderCorpus reads them all).
"""
import os
import struct
import sys

CONTAINERS = {b'moov', b'trak', b'mdia', b'minf', b'dinf', b'stbl', b'edts', b'udta', b'ilst'}
ENTRY_SKIP = {b'stsd': 8, b'avc1': 78, b'mp4a': 28, b'meta': 4}


def walk(data, start, end, out):
    pos = start
    while pos + 8 <= end:
        size, kind = struct.unpack_from('>I4s', data, pos)
        out.append((kind, pos, size))
        if kind in CONTAINERS or kind in ENTRY_SKIP:
            walk(data, pos + 8 + ENTRY_SKIP.get(kind, 0), pos + size, out)
        pos += size
    return out


def box(data, kind, nth=0):
    found = [b for b in walk(data, 0, len(data), []) if b[0] == kind]
    return found[nth]


def patch(data, at, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, at, value)
    return bytes(data)


def main():
    base = open(sys.argv[1], 'rb').read()
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    seeds = {}

    # Entry counts beyond their box.
    for kind in [b'stts', b'stsz', b'stsc', b'stco', b'stss', b'elst']:
        _, pos, _ = box(base, kind)
        count_at = pos + 12 + (4 if kind == b'stsz' else 0)
        seeds[f'{kind.decode()}_count_past_box'] = patch(base, count_at, '>I', 0x10000000)
    # Parameter-set lengths beyond `avcC`.
    _, avcc, size = box(base, b'avcC')
    seeds['avcc_sps_length_past_box'] = patch(base, avcc + 14, '>H', 0xFFFF)
    sps_length, = struct.unpack_from('>H', base, avcc + 14)
    seeds['avcc_pps_length_past_box'] = patch(base, avcc + 17 + sps_length, '>H', 0xFFFF)
    seeds['avcc_sps_count_past_box'] = patch(base, avcc + 13, '>B', 0xFF)
    # Boxes that do not fit their parent or the file, or their own header.
    _, tkhd, size = box(base, b'tkhd')
    seeds['box_past_parent'] = patch(base, tkhd, '>I', 0x00100000)
    _, moov, size = box(base, b'moov')
    seeds['box_past_file'] = patch(base, moov, '>I', size + 1)
    seeds['box_smaller_than_header'] = patch(base, moov, '>I', 4)
    seeds['largesize_smaller_than_header'] = (
        base[:moov] + struct.pack('>I4sQ', 1, b'moov', 8) + base[moov + 8:])
    seeds['largesize_past_file'] = (
        base[:moov] + struct.pack('>I4sQ', 1, b'free', 1 << 62) + base[moov:])
    seeds['truncated_header'] = base + b'\0\0\0\x10m'
    # Fixed fields cut short.
    for kind, keep in [(b'tkhd', 40), (b'mvhd', 20), (b'mdhd', 10), (b'avc1', 50),
                       (b'stsd', 4), (b'hdlr', 10)]:
        _, pos, size = box(base, kind)
        cut = size - (8 + keep)
        seeds[f'{kind.decode()}_cut_short'] = patch(base[:pos + 8 + keep] + base[pos + size:],
                                                    pos, '>I', 8 + keep)
        # The parents shrink with it.
        data = bytearray(seeds[f'{kind.decode()}_cut_short'])
        for parent, ppos, psize in walk(base, 0, len(base), []):
            if ppos < pos and ppos + psize >= pos + size and parent != kind:
                struct.pack_into('>I', data, ppos, psize - cut)
        seeds[f'{kind.decode()}_cut_short'] = bytes(data)
    # Nesting far deeper than any file of ours.
    nested = b'\0\0\0\x08free'
    for _ in range(40):
        nested = struct.pack('>I4s', 8 + len(nested), b'moov') + nested
    seeds['deep_nesting'] = base[:24] + nested
    # A brand list without mp41, mp42 or "qt  ".
    seeds['no_accepted_brand'] = (struct.pack('>I4s4sI4s4s', 24, b'ftyp', b'isom', 512,
                                              b'isom', b'avc1') + base[24:])
    for name, data in seeds.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
