// The stream client's connection to an Icecast or SHOUTcast server as a
// source: a handle with its settings, a non-blocking login, a bounded write
// queue, a one-shot metadata update and a send path that passes only whole
// MPEG audio or ADTS AAC frames.
//
// Flat functions over an opaque handle; every one returns a status code
// (0 or a negative ShoutResult) and keeps it as the handle's last error.
// A handle has no lock: one thread at a time uses it (the stream client
// serialises its sending and stopping threads around it).
#pragma once

#include <cstddef>
#include <cstdint>

struct shout_t;
struct shout_util_dict;
using shout_metadata_t = shout_util_dict;

enum ShoutResult : int {
    ShoutOk = 0,
    ShoutErrInsane = -1,      // missing or nonsensical argument
    ShoutErrNoConnect = -2,   // no socket or connection could be made
    ShoutErrNoLogin = -3,     // the server refused the login
    ShoutErrSocket = -4,      // the connection failed
    ShoutErrMalloc = -5,      // out of memory
    ShoutErrMetadata = -6,    // not produced
    ShoutErrConnected = -7,   // setting or opening while not unconnected; "connected"
    ShoutErrUnconnected = -8, // sending or closing while unconnected
    ShoutErrUnsupported = -9, // protocol above 2
    ShoutErrBusy = -10,       // would block; call again later
};

enum ShoutProtocol : int {
    ShoutProtocolHttp = 0, // Icecast: HTTP SOURCE request
    ShoutProtocolIcy = 2,  // SHOUTcast: password line on port + 1
};

enum ShoutFormat : int {
    ShoutFormatMp3 = 1, // MPEG audio ("audio/mpeg")
    ShoutFormatAac = 2, // ADTS AAC ("audio/aacp")
};

enum ShoutState : int {
    ShoutStateUnconnected = 0,
    ShoutStateConnectPending = 1,
    ShoutStateRequestPending = 2,
    ShoutStateResponsePending = 3,
    ShoutStateConnected = 4,
};

// Process-wide start and stop of the socket layer; repeated calls do nothing.
void shout_init();
void shout_shutdown();

shout_t *shout_new();
void shout_free(shout_t *self);

// Settings, only while unconnected (else -7). Texts are copied; a null text
// gives -5, a missing handle -1.
int shout_set_host(shout_t *self, const char *host);
int shout_set_user(shout_t *self, const char *user);
int shout_set_password(shout_t *self, const char *password);
int shout_set_name(shout_t *self, const char *name);
int shout_set_url(shout_t *self, const char *url);
int shout_set_genre(shout_t *self, const char *genre);
// Stores "/" + mount unless it begins with "/"; -1 for a null mount.
int shout_set_mount(shout_t *self, const char *mount);
// Stores the low 16 bits.
int shout_set_port(shout_t *self, unsigned port);
// 0 HTTP, 2 ICY (1 is accepted and unused); -9 above 2.
int shout_set_protocol(shout_t *self, unsigned protocol);
int shout_set_format(shout_t *self, unsigned format);
int shout_set_nonblocking(shout_t *self, unsigned nonblocking);
// Name/value sent with the login (the system sets "bitrate" in kbit/s, which
// also sizes the write queue); allowed in any state.
int shout_set_audio_info(shout_t *self, const char *name, const char *value);

// Starts the login; in non-blocking mode normally -10.
int shout_open(shout_t *self);
// -8 unconnected, -7 connected; otherwise advances the login one step.
int shout_get_connected(shout_t *self);
// Sends encoded audio through the frame scanner; length 0 flushes the queue.
int shout_send(shout_t *self, const unsigned char *data, size_t length);
// Writes or queues the bytes as they are; the length when all were written
// or queued, else a negative code.
long shout_send_raw(shout_t *self, const unsigned char *data, size_t length);
int shout_close(shout_t *self);

// One metadata update request on its own connection (2 s bounds on connect
// and write); the answer is not read.
int shout_set_metadata(shout_t *self, shout_metadata_t *metadata);
shout_metadata_t *shout_metadata_new();
void shout_metadata_free(shout_metadata_t *metadata);
int shout_metadata_add(shout_metadata_t *metadata, const char *name, const char *value);

const char *shout_get_error(shout_t *self);
int shout_get_errno(shout_t *self);
int shout_get_state(shout_t *self);

// What the stream client watches to tell a stalled server: bytes waiting in
// the write queue, and bytes the socket accepted since the login.
size_t shout_queue_bytes(shout_t *self);
uint64_t shout_sent_bytes(shout_t *self);
// Audio chunks dropped because the server did not read.
uint64_t shout_dropped_chunks(shout_t *self);

// Attaches the frame scanner as the format's send operation.
int shout_open_mp3(shout_t *self);

// For tests and benchmarks: takes an already connected socket (made
// non-blocking here) as a finished login in the handle's format.
int shout_adopt_connected_socket(shout_t *self, int socket);
