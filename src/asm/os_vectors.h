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

void install_default_vectors(Interpreter& in);
// True when the vector at `vector` (&0300, &0304, ...) still holds its default.
bool vector_is_default(const Interpreter& in, uint16_t vector);

}  // namespace kvo
