#pragma once
// Why a system call failed, in the words users read: a Japanese reason for the common errno
// values followed by the system's own text, which is what one searches the web for.

#include "text/sjis_string.h"

namespace zelmora::text {

// CP932: "<Japanese reason>: <system text>", or the system text alone for a value without a
// Japanese reason. The system text is always the C locale's (ASCII), whatever LANG says, so
// it never brings UTF-8 bytes into a CP932 message.
SjisString SystemReason(int error);

}  // namespace zelmora::text
