// The workspace fields of file channels and star commands. They live in
// BASIC memory at fixed offsets, so programs and machine code may read and
// change them; every access goes to the bytes themselves.
#pragma once

#include <cstdint>

namespace kvo::file_ws {

constexpr uint16_t kSpoolHandle = 0x031C;       // DOS handle of the *SPOOL file, 0 for none
constexpr uint16_t kExecHandle = 0x031E;        // DOS handle of the *EXEC file, 0 for none
constexpr uint16_t kHighestHandle = 0x0320;     // highest handle any open returned since the last CLOSE#0
constexpr uint16_t kOutputStream = 0x0326;      // *OPT value: 0 for the screen
constexpr uint16_t kBufferPoolSegment = 0x0328; // segment of the channel-buffer pool

}  // namespace kvo::file_ws
