#include "asm/interrupt_services.h"

#include "asm/os_entries.h"

namespace kvo {

namespace {

void no_service(Interpreter&, Cpu& c) { c.set_flag(flag::kCF, true); }
void ignore(Interpreter&, Cpu&) {}

struct ServiceVector {
  uint8_t vector;
  uint16_t offset;
  NativeService routine;
};

constexpr ServiceVector kServices[] = {
    {0x10, service::kVideo, video_service},
    {0x16, service::kKeyboard, keyboard_service},
    {0x1A, service::kTime, time_service},
    {0x21, service::kDos, dos_service},
};

// Vectors a device or a hook handler is called through: their default
// must leave the interrupted code's flags alone.
constexpr bool is_quiet_vector(unsigned v) {
  return (v >= 0x08 && v <= 0x0F) || v == 0x1B || v == 0x1C || v == 0x23 || v == 0x24 || v == 0x28 ||
         (v >= 0x70 && v <= 0x77);
}

// Vectors that hold pointers to tables, not to code.
constexpr bool is_table_vector(unsigned v) {
  return v == 0x1D || v == 0x1E || v == 0x1F || v == 0x41 || v == 0x43 || v == 0x46;
}

void set_vector(AddressSpace& memory, unsigned v, uint16_t offset) {
  memory.write16(4 * v, offset);
  memory.write16(4 * v + 2, kNativeSegment);
}

}  // namespace

void install_interrupt_services(Interpreter& in) {
  register_native_service(in, service::kNoService, NativeReturn::kInterrupt, no_service);
  register_native_service(in, service::kIgnore, NativeReturn::kInterrupt, ignore);
  for (const ServiceVector& s : kServices) register_native_service(in, s.offset, NativeReturn::kInterrupt, s.routine);

  AddressSpace& memory = in.pc.memory;
  for (unsigned v = 0; v < 256; ++v) {
    if (is_table_vector(v) || memory.read16(4 * v) != 0 || memory.read16(4 * v + 2) != 0) continue;
    set_vector(memory, v, is_quiet_vector(v) ? service::kIgnore : service::kNoService);
  }
  for (const ServiceVector& s : kServices) set_vector(memory, s.vector, s.offset);
}

}  // namespace kvo
