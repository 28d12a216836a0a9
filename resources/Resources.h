// The program's resource sets live in a static library; this makes them
// known to the resource system. Call it once before the first ":/" path is
// used (main, and the main of every test that shows a window).
#pragma once

void InitOrviResources();
