// Connection set-up and the sockets of a connection (not built yet).
#include "controller/CLiveLib.h"

#include "engine/EngineTypes.h"

QString CLiveLib::Connect(bool /*on*/) { return QString(); }
QString CLiveLib::GetLibConnectError(int code, const QString & /*server*/) {
    return QStringLiteral("Connect error: ") + QString::number(code);
}
void CLiveLib::clearSockets() {}
void CLiveLib::StopQOS() {}
void CLiveLib::DoNACIPSocket(bool /*on*/) {}
void CLiveLib::RetargetCallSocket() {}
void CLiveLib::SendUDP(const unsigned char * /*data*/, int /*length*/) {}
void CLiveLib::StartSendingUDP() {
    callState = CallStreaming;
    silenceTime = 0;
}
void CLiveLib::StopServerReturnStream() {}
