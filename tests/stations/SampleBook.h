// A small phone book that exercises every column of the CSV format: each
// protocol keyword, the QOS kinds, the flags, the compatibility modes, video
// sizes, texts of the full 255 bytes and, in the last station, the values the
// format cannot carry. The dump tool writes it; the golden file holds it.
#pragma once

#include "stations/StationProfile.h"

#include <string>
#include <vector>

std::vector<StationProfile> SampleStations();

// The sample written as a file: the header line and one line per station.
std::string SampleBookText();

// Sets a text field; the text must fit.
void SetText(char (&field)[kStationTextBytes], const std::string &text);
