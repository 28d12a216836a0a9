// The fixed RTP header, shared by the sender and the receiver.
#pragma once

constexpr int kRtpHeaderBytes = 12;
