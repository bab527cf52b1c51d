// The four far-call vectors at &0300 and their default routines, whose far
// addresses lie in the native segment &F000.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

namespace native {
// Offsets in segment &F000 of the vectors' default routines.
constexpr uint16_t kKeyRead = 0x0100;
constexpr uint16_t kOutputChar = 0x0104;
constexpr uint16_t kTimedKeyRead = 0x0108;
constexpr uint16_t kCommandLine = 0x010C;
}  // namespace native

// Stores the defaults in the vector table, empties the *KEY definitions,
// registers the native routines (os_entries.h) on the PC's processor and
// installs the BIOS and DOS services behind the interrupt vectors
// (interrupt_services.h); then saves interrupt vectors 1Ch and 1Fh in
// saved_tick_vector and saved_font_vector.
void install_default_vectors(Interpreter& in);
// Sets interrupt vectors 1Fh and then 1Ch back to the saved values (when
// the interpreter ends).
void restore_saved_vectors(Interpreter& in);
// The default routine of the vector at &0300 + 4k is at F000:&0100 + 4k.
constexpr uint32_t default_vector_pointer(uint16_t vector) {
  return uint32_t(kNativeSegment) << 16 | uint16_t(vector - 0x0200);
}
static_assert(default_vector_pointer(ws::kInputVector) == (uint32_t(kNativeSegment) << 16 | native::kKeyRead));
static_assert(default_vector_pointer(ws::kOutputVector) == (uint32_t(kNativeSegment) << 16 | native::kOutputChar));
static_assert(default_vector_pointer(ws::kTimedInputVector) ==
              (uint32_t(kNativeSegment) << 16 | native::kTimedKeyRead));
static_assert(default_vector_pointer(ws::kCommandVector) == (uint32_t(kNativeSegment) << 16 | native::kCommandLine));

// True when the vector at `vector` (&0300, &0304, &0308 or &030C) still
// holds its default.
bool vector_is_default(const Interpreter& in, uint16_t vector);
// True when a call through `vector` is made to its default C++ routine:
// it holds the default, or nothing at all (0000:0000, a workspace that
// start-up has not filled, where a far call could only run the interrupt
// table as code). Printed characters ask, so it is one comparison.
bool vector_calls_default(const Interpreter& in, uint16_t vector);

}  // namespace kvo
