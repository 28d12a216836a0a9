// What file playout into the stream (and the recorder) is started with, and
// the status record the file player keeps.
#pragma once

#include <cstdint>

struct FileToPublish;

// Passed by value.
struct initplay {
    int channels;   // channels of the play data
    int samplerate; // [Hz] of the files (the first file's rate)
    int filecount;  // entries in `files`; 0 = nothing to play
    FileToPublish *files;
    int startindex; // below 0: the whole list
    int position;   // [ms] inside the start file; below 0: its first part's start
    int videowidth; // recorder only; 0 = no companion video
    int videoheight;
    int framerate;
};

// The file player's progress, read by the controller.
struct playstatus {
    int fileindex;   // the list entry being rendered
    int sample;      // current sample inside it
    int filesamples; // its total samples
    int rendered;    // samples rendered so far
    int playlength;  // samples to play, fixed at Init
};
