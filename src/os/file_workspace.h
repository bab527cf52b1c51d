// The workspace fields of the file channels, in BASIC memory at fixed
// offsets so that programs and machine code may read and change them. The
// *SPOOL and *EXEC handles and the *OPT stream are the keyboard's fields
// (key_workspace.h).
#pragma once

#include <cstdint>

#include "os/key_workspace.h"

namespace kvo::ws {

constexpr uint16_t kHighestHandle = 0x0320;      // highest handle any open returned since the last CLOSE#0
constexpr uint16_t kBufferPoolSegment = 0x0328;  // segment of the channel-buffer pool

}  // namespace kvo::ws
