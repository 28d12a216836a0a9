// A variadic call that does nothing, kept out of line (its own file, no LTO)
// as the yardstick for the trace call below its level.
#include <cstdarg>

void EmptyTraceLikeCall(int, const char *, ...) {}
