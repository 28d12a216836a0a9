// Every field of a station as one line of text, for the dump tool and for
// test failures that show what differs.
#pragma once

#include "stations/StationProfile.h"

#include <string>

std::string DumpStation(const StationProfile &s);
