// The BIOS and DOS services that machine code reaches through the real-mode
// interrupt vector table: native routines in segment &F000 behind vectors
// 10h (video), 16h (keyboard), 1Ah (tick count) and 21h (DOS).
//
// Every other vector that start-up finds empty gets a routine too, so that
// no INT runs the vector table as code: the hardware-interrupt and hook
// vectors (08h-0Fh, 1Bh, 1Ch, 23h, 24h, 28h, 70h-77h) one that returns and
// changes nothing, every other one one that returns at once with the carry
// flag set. Vectors that hold table pointers (1Dh, 1Eh, 1Fh, 41h, 43h, 46h)
// are left as they are.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

namespace service {
// Offsets in segment &F000 of the routines behind the vectors.
constexpr uint16_t kNoService = 0xE000;  // carry set
constexpr uint16_t kIgnore = 0xE002;     // nothing at all
constexpr uint16_t kVideo = 0xE010;
constexpr uint16_t kKeyboard = 0xE016;
constexpr uint16_t kTime = 0xE01A;
constexpr uint16_t kDos = 0xE021;
}  // namespace service

// Registers the routines on the PC's processor and points the interrupt
// vectors at them (10h, 16h, 1Ah, 21h always; the others while empty).
// From then on every timer tick also calls what vector 1Ch holds.
void install_interrupt_services(Interpreter& in);

// The services themselves, register-shaped (bios_services.cpp,
// dos_services.cpp). Functions they do not offer set the carry flag.
void video_service(Interpreter& in, Cpu& c);
void keyboard_service(Interpreter& in, Cpu& c);
void time_service(Interpreter& in, Cpu& c);
void dos_service(Interpreter& in, Cpu& c);

// Shared by the keyboard services: whether a key waits in the type-ahead
// buffer, the front end having had one chance to type it (so that a
// program polling for a key sees typed input without the poll taking it).
bool key_waiting(Interpreter& in);

}  // namespace kvo
