/*
 * Points the far-call vectors in BASIC memory at native routines and keeps workspace copies of two
 * PC interrupt vectors. Installing and restoring walk the same table, so an entry added to it is
 * both saved and put back. The queries compare the whole far pointer, so a change to either
 * segment or offset counts as a replacement.
 */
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

// The interrupt vectors the interpreter changes, saved at start-up.
struct SavedVector {
  uint8_t vector;
  uint16_t slot;  // workspace offset of the saved far pointer
};

constexpr SavedVector kSavedVectors[] = {
    {0x1F, ws::kSavedFontVector},
    {0x1C, ws::kSavedTickVector},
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
  // Saving must follow install_interrupt_services, which fills vector 1Ch if it is empty; the copy
  // then holds a callable routine, not 0000:0000.
  for (const SavedVector& v : kSavedVectors) {
    // An entry is four bytes, offset word first, so vector 1Ch is at &70.
    const uint32_t entry = 4u * v.vector;
    in.mem.set_dword(v.slot, in.pc.memory.read16(entry) | uint32_t(in.pc.memory.read16(entry + 2)) << 16);
  }
}

// The font vector first: the tick handler is the last thing to go.
void restore_saved_vectors(Interpreter& in) {
  for (const SavedVector& v : kSavedVectors) {
    const uint32_t pointer = in.mem.dword(v.slot);
    const uint32_t entry = 4u * v.vector;
    in.pc.memory.write16(entry, uint16_t(pointer));
    in.pc.memory.write16(entry + 2, uint16_t(pointer >> 16));
  }
}

bool vector_is_default(const Interpreter& in, uint16_t vector) {
  return in.mem.dword(vector) == default_vector_pointer(vector);
}

bool vector_calls_default(const Interpreter& in, uint16_t vector) {
  const uint32_t pointer = in.mem.dword(vector);
  return pointer == 0 || pointer == default_vector_pointer(vector);
}

}  // namespace kvo
