// The renderer as the engine's file player sees it: made from a render
// record over the player's own copy of the list, positioned at the start,
// pulled block by block (32-bit blocks, codec 28) and asked for its status.
// The recording and editor side installs the real renderer at program start
// (RegisterPlayoutRenderer); without it no file player is made.
//
// Threads: Install on the main thread before the first engine Init; Make and
// every call of a renderer on the thread that owns the player (the play
// timer thread, under the player's lock).
#pragma once

#include "editor/files/EditList.h"
#include "engine/base/EngineTypes.h"

#include <memory>

class PlayoutRenderer {
  public:
    virtual ~PlayoutRenderer() = default;
    // Frames of the list at the start file's rate; 0: nothing to play.
    virtual uint32_t TotalSamples() const = 0;
    // Opens the start file and seeks to the start position.
    virtual void Position() = 0;
    // The next block (its frames in `count`, its slot released), or null.
    virtual WavBuf *Pull() = 0;
    // The render's status record (file, part, positions).
    virtual const initpublish *Status() = 0;
};

using PlayoutRendererMaker = std::unique_ptr<PlayoutRenderer> (*)(initpublish *record);

void InstallPlayoutRenderer(PlayoutRendererMaker maker);
bool PlayoutRendererInstalled();
// Null without an installed renderer.
std::unique_ptr<PlayoutRenderer> MakePlayoutRenderer(initpublish *record);
