// The native routines machine code can reach in segment &F000: the vector
// defaults at &0100-&010C (the far pointers the vector table starts with)
// and the operating-system calls at &FF00 + k, which CALL and USR of an
// address &FFxx run, and machine code may far-call as F000:FFxx.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

namespace os_entry {
constexpr uint16_t kReadChar = 0xFFE0;     // AL, AH: a character through &0300
constexpr uint16_t kNewlineChar = 0xFFE3;  // AL through print-character; CR as LF CR
constexpr uint16_t kNewline = 0xFFE7;      // LF then CR
constexpr uint16_t kWriteChar = 0xFFEE;    // AL through print-character
constexpr uint16_t kReadGlyph = 0xFFF1;    // 8x8 pattern of ?(DX) into the 8 bytes after it
constexpr uint16_t kReadCell = 0xFFF4;     // AL attribute, AH character at the text cursor
constexpr uint16_t kCommand = 0xFFF7;      // the command text at DX through &030C
}  // namespace os_entry

// Registers every routine above on in.pc.cpu, bound to `in` (done when the
// vectors are installed; again for another interpreter on the same PC).
void register_native_routines(Interpreter& in);

// A native routine of the interpreter: runs with the processor's registers.
using NativeService = void (*)(Interpreter& in, Cpu& c);
// Registers routine at F000:offset on in.pc.cpu, returning as `how` says.
// While it runs the machine stack pointer is lowered to the code's SP, so
// that the interpreter's own use of the stack spares the code's.
void register_native_service(Interpreter& in, uint16_t offset, NativeReturn how, NativeService routine);

// True when F000:offset is one of the operating-system calls.
bool is_os_entry(uint16_t offset);

}  // namespace kvo
