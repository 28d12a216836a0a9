// The connection timer and the call state machine (not built yet).
#include "controller/CLiveLib.h"

void CLiveLib::InitTimer(int periodMs) {
    timerPeriod = periodMs;
    lastStatus = -2;
    keepAliveCountdown = 0;
    sipCountdown = 0;
}
void CLiveLib::ConnectionTimer() {}
int CLiveLib::SendInvite() { return -1; }
void CLiveLib::CallDismiss() {}
bool CLiveLib::CheckNACIP() { return false; }
