// A render record with every text, code, date and time set, for the tests
// of the MPEG Broadcast Wave header.
#pragma once

#include "editor/files/EditList.h"

#include <cstring>

inline initpublish SampleRenderRecord() {
    initpublish render{};
    render.description = "Interview at the harbour";
    render.originator = "Anna Reporter";
    render.country = "CHX"; // only 2 characters are used
    render.organisation = "SR";
    std::memcpy(render.serial, "SERIAL000042", 12);
    render.year = 24; // 2024-02-29 13:14:15
    render.month = 2;
    render.day = 29;
    render.hour = 13;
    render.minute = 14;
    render.second = 15;
    render.bitrate = 128000;
    return render;
}
