// The microphone switch (not built yet).
#include "controller/CLiveLib.h"

QString CLiveLib::Mic(bool /*on*/) { return QString(); }
