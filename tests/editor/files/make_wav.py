#!/usr/bin/env python3
"""Builds a RIFF/WAVE file byte by byte for the WAV reader's tests.

    make_wav.py OUT EXPRESSION

EXPRESSION is a Python expression over the helpers below that yields the
file's bytes, for example

    riff(fmt(channels=1, bits=24), data(s24(ramp(1000))), levl(1, [7] * 4))

Nothing here knows the reader's rules: chunks are laid out exactly as asked,
padded only where pad=True, so malformed and unusual files are as easy to
make as plain ones.
"""
import struct
import sys

PCM_GUID_TAIL = bytes.fromhex('000000001000800000aa00389b71')


def chunk(cid, body, pad=False, size=None):
    """A chunk; size overrides the size field (for lying headers)."""
    cid = cid.encode() if isinstance(cid, str) else cid
    out = cid + struct.pack('<I', len(body) if size is None else size) + body
    if pad and len(body) % 2:
        out += b'\0'
    return out


def riff(*chunks, size=None):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body) if size is None else size) + body


def fmt(tag=1, channels=2, rate=48000, bits=16, align=None, extra=b''):
    if align is None:
        align = channels * ((bits + 7) // 8)
    byte_rate = (rate * align) & 0xFFFFFFFF
    body = struct.pack('<HHIIHH', tag, channels, rate, byte_rate, align, bits) + extra
    return chunk('fmt ', body)


def fmt_ext(channels=2, rate=48000, bits=24, container=None, sub='pcm', mask=0):
    """WAVE_FORMAT_EXTENSIBLE; container is the bits each sample occupies."""
    container = container or ((bits + 7) // 8) * 8
    align = channels * container // 8
    code = {'pcm': 1, 'float': 3}[sub] if isinstance(sub, str) else sub
    body = struct.pack('<HHIIHH', 0xFFFE, channels, rate, rate * align, align, container)
    body += struct.pack('<HHI', 22, bits, mask) + struct.pack('<H', code) + PCM_GUID_TAIL
    return chunk('fmt ', body)


def data(body, pad=False, size=None):
    return chunk('data', body, pad, size)


def u8(samples):
    return bytes((s + 128) & 0xFF for s in samples)


def s16(samples):
    return struct.pack('<%dh' % len(samples), *samples)


def s24(samples):
    return b''.join(struct.pack('<i', s)[:3] for s in samples)


def s32(samples):
    return struct.pack('<%di' % len(samples), *samples)


def f32(samples):
    return struct.pack('<%df' % len(samples), *samples)


def ramp(count, step=1, start=0, modulo=65536, offset=-32768):
    """count values start, start + step, ... folded into [offset, offset + modulo)."""
    return [((start + i * step) % modulo) + offset for i in range(count)]


def interleave(*channels):
    return [s for frame in zip(*channels) for s in frame]


def cue(*points):
    """points: (name, sample) or (name, position, chunk, chunk_start, block_start, sample)."""
    body = struct.pack('<I', len(points))
    for p in points:
        if len(p) == 2:
            p = (p[0], p[1], b'data', 0, 0, p[1])
        body += struct.pack('<II4sIII', *p)
    return body


def cue_chunk(*points, size=None):
    return chunk('cue ', cue(*points), size=size)


def plst_chunk(*segments, size=None):
    """segments: (name, length) or (name, length, loops)."""
    body = struct.pack('<I', len(segments))
    for s in segments:
        body += struct.pack('<III', s[0], s[1], s[2] if len(s) > 2 else 0)
    return chunk('plst', body, size=size)


def levl(channels, levels, peak_frames=None, pad=False):
    levels = bytes(levels)
    frames = len(levels) // channels if peak_frames is None else peak_frames
    head = struct.pack('<IIIIIIII', 0, 1, 1, 256, channels, frames, 0xFFFFFFFF, 128)
    return chunk('levl', head + bytes(88) + levels, pad)


def junk(count, cid='JUNK', pad=False):
    return chunk(cid, bytes(count), pad)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    names = {k: v for k, v in globals().items() if not k.startswith('_')}
    contents = eval(sys.argv[2], names)  # the tests' own expressions
    with open(sys.argv[1], 'wb') as out:
        out.write(contents)


if __name__ == '__main__':
    main()
