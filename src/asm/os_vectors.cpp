#include "asm/os_vectors.h"

#include "asm/interrupt_services.h"
#include "asm/os_entries.h"
#include "pc/address_space.h"

namespace kvo {

namespace {

struct VectorDefault {
  uint16_t vector;
  uint16_t offset;
};

constexpr VectorDefault kDefaults[] = {
    {ws::kInputVector, native::kKeyRead},
    {ws::kOutputVector, native::kOutputChar},
    {ws::kTimedInputVector, native::kTimedKeyRead},
    {ws::kCommandVector, native::kCommandLine},
};

}  // namespace

void install_default_vectors(Interpreter& in) {
  for (const VectorDefault& d : kDefaults) {
    in.mem.set_word(d.vector, d.offset);
    in.mem.set_word(uint16_t(d.vector + 2), kNativeSegment);
  }
  in.mem.fill(ws::kKeyDefinitions, 0x18, 0);
  register_native_routines(in);
  install_interrupt_services(in);
}

bool vector_is_default(const Interpreter& in, uint16_t vector) {
  for (const VectorDefault& d : kDefaults)
    if (d.vector == vector)
      return in.mem.word(vector) == d.offset && in.mem.word(uint16_t(vector + 2)) == kNativeSegment;
  return false;
}

bool vector_calls_default(const Interpreter& in, uint16_t vector) {
  return in.mem.dword(vector) == 0 || vector_is_default(in, vector);
}

}  // namespace kvo
