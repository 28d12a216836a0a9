#!/usr/bin/env python3
"""Walks an MP4 written by MP4lib and checks its boxes field by field.

    mp4_boxes.py FILE --shape live|muxed|merged --audio none|aac|pcm
                 [--gop N] [--config HEX] [--pcm-rate HZ] [--pcm-channels N]

Checks the top-level shape, the order of the boxes in `moov`, the sizes and
bytes of the fixed boxes (hdlr 33, meta 45, dinf 36, esds 51, iods), the
sample entries, and the chunk tables of a video with a key frame every N
pictures: `stss` numbers 1, N+1, 2N+1, ..., one chunk per key frame, each
`stco` offset pointing at an IDR picture in the file, and `stsc` (1, N, 1)
plus one entry for a shorter last chunk. Prints what it found; exits 1 with
the first failed check.
"""
import argparse
import struct
import sys

UNITY = struct.pack('>9I', 0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000)
CONTAINERS = {b'moov', b'trak', b'mdia', b'minf', b'dinf', b'stbl', b'edts', b'udta',
              b'ilst', b'\xa9too'}


class Failed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failed(text)


def boxes(data, start, end):
    """(type, box start, payload start, box end) of the boxes in a range."""
    out = []
    pos = start
    while pos < end:
        size, kind = struct.unpack_from('>I4s', data, pos)
        header = 8
        if size == 1:
            size = struct.unpack_from('>Q', data, pos + 8)[0]
            header = 16
        check(size >= header and pos + size <= end, f'box {kind} at {pos} has size {size}')
        out.append((kind, pos, pos + header, pos + size))
        pos += size
    check(pos == end, f'boxes end at {pos}, not {end}')
    return out


def children(data, box, skip=0):
    kind, _, payload, end = box
    return boxes(data, payload + skip, end)


def find(items, kind):
    found = [b for b in items if b[0] == kind]
    check(len(found) == 1, f'expected one {kind}, found {len(found)}')
    return found[0]


def payload(data, box):
    return data[box[2]:box[3]]


def check_handler(data, box, handler):
    body = payload(data, box)
    check(box[3] - box[1] == 33, f'hdlr {handler} is {box[3] - box[1]} bytes')
    check(body == b'\0' * 8 + handler + b'\0' * 13, f'hdlr {handler} fields {body.hex()}')


def check_track(data, trak, handler, args, video_samples):
    items = children(data, trak)
    check([b[0] for b in items] == [b'tkhd', b'mdia', b'edts'], f'trak holds {items}')
    tkhd = payload(data, items[0])
    check(tkhd[0] in (0, 1) and tkhd[1:4] == b'\0\0\7', 'tkhd version/flags')
    mdia = children(data, items[1])
    check([b[0] for b in mdia] == [b'mdhd', b'hdlr', b'minf'], f'mdia holds {mdia}')
    check_handler(data, mdia[1], handler)
    minf = children(data, mdia[2])
    media_header = b'vmhd' if handler == b'vide' else b'smhd'
    check([b[0] for b in minf] == [media_header, b'dinf', b'stbl'], f'minf holds {minf}')
    if handler == b'vide':
        check(payload(data, minf[0]) == b'\0\0\0\1' + b'\0' * 8, 'vmhd fields')
    else:
        check(payload(data, minf[0]) == b'\0' * 8, 'smhd fields')
    dinf = minf[1]
    check(dinf[3] - dinf[1] == 36, 'dinf is 36 bytes')
    check(payload(data, dinf) == struct.pack('>I4sII', 28, b'dref', 0, 1) +
          struct.pack('>I4sI', 12, b'url ', 1), 'dinf fields')
    stbl = children(data, minf[2])
    names = [b[0] for b in stbl]
    offsets = b'co64' if b'co64' in names else b'stco'
    expected = [b'stsd', b'stts', b'stsz', b'stsc', offsets]
    if handler == b'vide':
        expected.append(b'stss')
    check(names == expected, f'stbl holds {names}')
    stsd = stbl[0]
    check(payload(data, stsd)[:8] == b'\0\0\0\0\0\0\0\1', 'stsd version and count')
    entry = boxes(data, stsd[2] + 8, stsd[3])
    check(len(entry) == 1, 'one sample entry')
    entry = entry[0]
    if handler == b'vide':
        check(entry[0] == b'avc1', f'video entry {entry[0]}')
        fixed = data[entry[2]:entry[2] + 78]
        check(fixed[:8] == b'\0' * 6 + b'\0\1', 'avc1 reserved and reference index')
        check(fixed[28:42] == struct.pack('>IIIH', 0x00480000, 0x00480000, 0, 1),
              'avc1 resolutions and frame count')
        check(fixed[42:74] == b'\x0aAVC Coding' + b'\0' * 21, 'avc1 compressor name')
        check(fixed[74:78] == b'\x00\x18\xff\xff', 'avc1 depth and pre-defined')
        avcc = boxes(data, entry[2] + 78, entry[3])
        check([b[0] for b in avcc] == [b'avcC'], 'avc1 holds avcC')
        body = payload(data, avcc[0])
        check(body[0] == 1 and body[4] == 0xFF and body[5] & 0xE0 == 0xE0, 'avcC header')
    elif args.audio == 'aac':
        check(entry[0] == b'mp4a', f'audio entry {entry[0]}')
        esds = boxes(data, entry[2] + 28, entry[3])
        check([b[0] for b in esds] == [b'esds'], 'mp4a holds esds')
        check(esds[0][3] - esds[0][1] == 51, 'esds is 51 bytes')
        body = payload(data, esds[0])
        track_id = struct.unpack_from('>I', tkhd, 12 if tkhd[0] == 0 else 20)[0]
        check(body[:12] == bytes.fromhex('000000000380808022') + struct.pack('>H', track_id) +
              b'\0', f'esds ES_Descriptor {body[:12].hex()}')
        check(body[12:19] == bytes.fromhex('04808080144015'),
              f'esds DecoderConfigDescriptor {body[12:19].hex()}')
        check(body[30:35] == bytes.fromhex('0580808002'), 'esds DecoderSpecificInfo tag')
        check(body[35:37].hex() == args.config, f'esds config {body[35:37].hex()}')
        check(body[37:] == bytes.fromhex('068080800102'), 'esds SLConfigDescriptor')
        channels, = struct.unpack_from('>H', data, entry[2] + 16)
        check(channels == int(args.config, 16) >> 3 & 0xF, 'mp4a channel count')
    else:
        check(entry[0] == b'lpcm' and entry[3] - entry[1] == 72, 'lpcm entry of 72 bytes')
        body = data[entry[2]:entry[3]]
        rate, = struct.unpack_from('>d', body, 32)
        fields = struct.unpack_from('>IIIIII', body, 40)
        check(body[8:32] == struct.pack('>HHIHHhHII', 2, 0, 0, 3, 16, -2, 0, 0x00010000, 72),
              'lpcm version 2 fields')
        check(rate == args.pcm_rate, f'lpcm rate {rate}')
        check(fields[0] == args.pcm_channels and fields[1] == 0x7F000000 and fields[3] == 12
              and fields[5] == 1, f'lpcm fields {fields}')
    elst = children(data, items[2])
    check([b[0] for b in elst] == [b'elst'], 'edts holds elst')

    tables = {b[0]: payload(data, b) for b in stbl}
    if handler == b'vide' and args.gop:
        check_gop(data, tables, offsets, args.gop, video_samples)
    return tables


def check_gop(data, tables, offsets, gop, video_samples):
    count, = struct.unpack_from('>I', tables[b'stsz'], 8)
    sync = struct.unpack_from(f'>{(len(tables[b"stss"]) - 8) // 4}I', tables[b'stss'], 8)
    check(list(sync) == list(range(1, count + 1, gop)), f'stss {sync}')
    width = 8 if offsets == b'co64' else 4
    chunks = struct.unpack_from('>I', tables[offsets], 4)[0]
    check(chunks == len(sync), f'{chunks} chunks for {len(sync)} key frames')
    for i in range(chunks):
        offset = struct.unpack_from('>Q' if width == 8 else '>I', tables[offsets], 8 + i * width)[0]
        check(data[offset + 4] & 0x1F == 5, f'chunk {i + 1} does not start with an IDR picture')
    entries = struct.unpack_from(f'>{(len(tables[b"stsc"]) - 8) // 4}I', tables[b'stsc'], 8)
    expected = [1, gop, 1]
    if count % gop:
        expected += [chunks, count % gop, 1]
    check(list(entries) == expected, f'stsc {entries}')
    video_samples.append(count)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('file')
    parser.add_argument('--shape', choices=['live', 'muxed', 'merged'], required=True)
    parser.add_argument('--audio', choices=['none', 'aac', 'pcm'], required=True)
    parser.add_argument('--gop', type=int, default=0)
    parser.add_argument('--config', default='1308')
    parser.add_argument('--pcm-rate', type=float, default=48000)
    parser.add_argument('--pcm-channels', type=int, default=2)
    args = parser.parse_args()
    data = open(args.file, 'rb').read()
    try:
        top = boxes(data, 0, len(data))
        kinds = [b[0] for b in top]
        check(data[:24] == struct.pack('>I4s4sI4s4s', 24, b'ftyp', b'mp42', 0, b'mp42', b'isom')
              or args.shape == 'merged', 'ftyp fields')
        if args.shape == 'live':
            check(kinds in ([b'ftyp', b'wide', b'mdat', b'mdat', b'moov'],
                            [b'ftyp', b'mdat', b'mdat', b'moov']), f'live file {kinds}')
        elif args.shape == 'muxed':
            check(kinds == [b'ftyp', b'mdat', b'mdat', b'moov'], f'muxed file {kinds}')
        else:
            check(kinds[-3:-1] == [b'mdat', b'mdat'] and kinds[-1] == b'moov',
                  f'merged file {kinds}')
        moov = top[-1]
        items = children(data, moov)
        traks = 1 if args.audio == 'none' else 2
        check([b[0] for b in items] == [b'mvhd', b'iods'] + [b'trak'] * traks + [b'udta'],
              f'moov holds {[b[0] for b in items]}')
        mvhd = payload(data, items[0])
        version = mvhd[0]
        tail = mvhd[20:] if version == 0 else mvhd[32:]
        check(tail[:6] == b'\0\1\0\0\1\0' and tail[6:16] == b'\0' * 10 and
              tail[16:52] == UNITY and tail[52:76] == b'\0' * 24, 'mvhd fixed fields')
        check(struct.unpack_from('>I', tail, 76)[0] == traks + 1, 'mvhd next track ID')
        iods = payload(data, items[1])
        audio_level = 0xFF if args.audio == 'none' else 0x0F
        check(iods == bytes.fromhex('0000000010808080 07004fffff'.replace(' ', '')) +
              bytes([audio_level, 0x0F, 0xFF]), f'iods {iods.hex()}')
        video_samples = []
        check_track(data, items[2], b'vide', args, video_samples)
        if traks == 2:
            check_track(data, items[3], b'soun', args, video_samples)
        udta = children(data, items[-1])
        check([b[0] for b in udta] == [b'meta', b'ilst'], f'udta holds {udta}')
        meta = udta[0]
        check(meta[3] - meta[1] == 45, 'meta is 45 bytes')
        check(payload(data, meta) == b'\0' * 4 + struct.pack('>I4s', 33, b'hdlr') + b'\0' * 8 +
              b'mdir' + b'\0' * 13, 'meta fields')
        ilst = children(data, udta[1])
        check([b[0] for b in ilst] == [b'\xa9too'], 'ilst holds the tool item')
        tool = children(data, ilst[0])
        check([b[0] for b in tool] == [b'data'], 'the tool item holds data')
        check(payload(data, tool[0]) == b'\0\0\0\1\0\0\0\0Brantwell mp4 1.0\0', 'tool text')
    except (Failed, struct.error, IndexError) as error:
        print(f'{args.file}: {error}')
        return 1
    print(f'{args.file}: {" ".join(k.decode("latin-1") for k in kinds)}; '
          f'{video_samples[0] if video_samples else "?"} video samples')
    return 0


if __name__ == '__main__':
    sys.exit(main())
