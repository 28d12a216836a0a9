// The inside of a connection handle, shared by the login and the frame
// scanner. Nothing outside the stream client's own files includes it.
#pragma once

#include "engine/stream/ShoutConnection.h"
#include "engine/stream/ShoutQueue.h"
#include "engine/stream/ShoutSocket.h"

#include <atomic>
#include <cstdint>

// An ADTS header is 7 bytes but its length field ends in byte 5; an MPEG
// audio header is 4 bytes. A cut header keeps at most this many.
constexpr int kShoutMaxHeldHeaderBytes = 5;

struct shout_frame_state {
    size_t frameBytesLeft; // of the current frame, to come in later calls
    uint8_t held[kShoutMaxHeldHeaderBytes];
    int heldCount; // bytes of a header cut by the end of the last call
};

using ShoutFormatSend = int (*)(shout_t *self, const unsigned char *data, size_t length);
using ShoutFormatClose = void (*)(shout_t *self);

// Made with new (value-initialised: every field zero or null) and deleted.
struct shout_t {
    char *host;
    uint16_t port;
    char *password;
    int protocol;
    int format;
    shout_util_dict *audioInfo;
    char *useragent;
    char *mount;
    char *name;
    char *url;
    char *genre;
    char *user;
    int ispublic;

    int socket;
    int state;
    int nonblocking;

    shout_frame_state *formatData;
    ShoutFormatSend send;
    ShoutFormatClose close;

    // The server's login answer so far (control thread only).
    char *response;
    size_t responseLength;
    shout_queue wqueue;

    // Written by the sending thread and by the metadata request, which the
    // control thread makes while the encoder sends.
    std::atomic<int> error{0};

    // Resolved once per open; the login and the metadata request use them.
    ShoutAddressList addresses;
    int addressIndex; // the one the login connects to
    bool resolved;

    uint64_t sentBytes;
};

// Writes or queues first + second as one chunk (the scanner's held header
// bytes followed by the call's bytes). Same results as shout_send_raw.
long ShoutSendRawTwo(shout_t *self, const uint8_t *first, size_t firstLength, const uint8_t *second,
                     size_t secondLength);

int shout_frame_send(shout_t *self, const unsigned char *data, size_t length);
void shout_frame_close(shout_t *self);
