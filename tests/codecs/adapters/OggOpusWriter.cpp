/*
 * Builds an Ogg Opus file page by page and writes each page as soon as it is complete. An
 * identification header and a comment header go first, then the audio packets, with one sequence
 * number running through all the pages. Each page is assembled with a zero checksum, hashed whole
 * and then patched. The result is the stream's final state, so a path that cannot be opened gives
 * false.
 */
#include "tests/codecs/adapters/OggOpusWriter.h"

#include <cstdint>
#include <fstream>

namespace adaptertest {
namespace {

// Ogg's CRC-32: polynomial 0x04C11DB7, not reflected, starting at 0.
uint32_t OggCrc(const std::vector<unsigned char> &data) {
    uint32_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// Low byte first, whatever the host's byte order: 48000 in four bytes becomes 80 BB 00 00.
void PutLe(std::vector<unsigned char> &out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::vector<unsigned char> Page(const std::vector<unsigned char> &packet, int headerType,
                                uint64_t granule, uint32_t sequence) {
    std::vector<unsigned char> page = {'O', 'g', 'g',
                                       'S', 0,   static_cast<unsigned char>(headerType)};
    PutLe(page, granule, 8);
    PutLe(page, 0x4F525649, 4); // stream serial number
    PutLe(page, sequence, 4);
    PutLe(page, 0, 4); // CRC, filled in below
    // A lacing value below 255 ends the packet: 600 bytes give 255, 255, 90, and 510 give 255,
    // 255, 0. The count must fit one byte, which limits a packet to 65024 bytes.
    std::vector<unsigned char> lacing(packet.size() / 255, 255);
    lacing.push_back(static_cast<unsigned char>(packet.size() % 255));
    page.push_back(static_cast<unsigned char>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    page.insert(page.end(), packet.begin(), packet.end());
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) {
        // The checksum starts at byte 22, after 6 fixed bytes, the 8-byte granule, the serial
        // number and the sequence number.
        page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    }
    return page;
}

} // namespace

bool WriteOggOpus(const std::string &path, int channels, int preSkip,
                  const std::vector<std::vector<unsigned char>> &packets, int samplesPerPacket) {
    std::vector<unsigned char> head = {'O', 'p', 'u', 's', 'H',
                                       'e', 'a', 'd', 1,   static_cast<unsigned char>(channels)};
    PutLe(head, static_cast<uint64_t>(preSkip), 2);
    PutLe(head, 48000, 4);
    PutLe(head, 0, 2); // output gain
    head.push_back(0); // channel mapping family 0: mono or stereo
    std::vector<unsigned char> tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's'};
    const std::string vendor = "orvi test";
    PutLe(tags, vendor.size(), 4);
    tags.insert(tags.end(), vendor.begin(), vendor.end());
    PutLe(tags, 0, 4);

    std::ofstream out(path, std::ios::binary);
    uint32_t sequence = 0;
    auto write = [&out](const std::vector<unsigned char> &page) {
        out.write(reinterpret_cast<const char *>(page.data()),
                  static_cast<std::streamsize>(page.size()));
    };
    write(Page(head, 0x02, 0, sequence++));
    write(Page(tags, 0x00, 0, sequence++));
    uint64_t granule = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        // The granule position is the sample count at the end of the page's packet, so it advances
        // before the page is built.
        granule += static_cast<uint64_t>(samplesPerPacket);
        write(Page(packets[i], i + 1 == packets.size() ? 0x04 : 0x00, granule, sequence++));
    }
    return static_cast<bool>(out);
}

} // namespace adaptertest
