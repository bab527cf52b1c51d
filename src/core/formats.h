// Byte formats that several parts of the interpreter read and write: the
// line end, the stored program's records, and the machine stack pointer.
// (The workspace's field offsets are in workspace.h; doc/formats.md
// describes all of them.)
#pragma once

#include <cstdint>

namespace kvo {

// Carriage return: ends a program line, a string reached with $, a typed
// line and a file name.
constexpr uint8_t kCR = 0x0D;

// ProgramLine: length byte (the whole record, header and CR included, at
// most 255), line number (low byte first), tokenised text, CR. The program
// ends with the end marker &00 &FF &FF: a zero length byte, and the number
// 65535 that stops every search for a line.
constexpr uint16_t kLineLengthOffset = 0;
constexpr uint16_t kLineNumberOffset = 1;
constexpr uint16_t kLineTextOffset = 3;
constexpr uint16_t kLineHeaderSize = kLineTextOffset;   // length byte and line number before the text
constexpr int kMaxLineText = 255 - kLineHeaderSize - 1;  // tokenised text bytes in one ProgramLine
constexpr uint16_t kEndMarkerSize = 3;
static_assert(kMaxLineText == 251);

// The machine stack pointer holds 0 to &10000: an empty stack under
// HIMEM = &10000 points one past the top of memory, so it needs 17 bits.
// Every move of it is taken modulo 2^17 with this mask: a pointer pushed
// below 0 then reads as a large value (which the room check against
// heap_top + 512 catches) instead of wrapping to a small one, and the bytes
// themselves are addressed with its low 16 bits, inside BASIC memory.
constexpr uint32_t kStackPointerMask = 0x1FFFF;
constexpr uint32_t kStackTop = 0x10000;

constexpr uint32_t moved_stack_pointer(uint32_t sp, int32_t by) { return (sp + uint32_t(by)) & kStackPointerMask; }

}  // namespace kvo
