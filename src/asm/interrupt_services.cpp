#include "asm/interrupt_services.h"

#include "asm/machine_call.h"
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

constexpr uint8_t kUserTick = 0x1C;

// Interrupt 1Ch on a timer tick, as the BIOS's tick handler issues it.
// While BASIC runs, the handler is called at once on the machine stack
// (flags, then the return address, below the stack pointer, where
// everything is free); while machine code runs, the tick is requested on
// the interrupt line and taken when that code has interrupts enabled. The
// vector's own default does nothing, so it costs nothing.
void user_tick_interrupt(Interpreter& in) {
  const uint16_t offset = in.pc.memory.read16(4 * kUserTick);
  const uint16_t segment = in.pc.memory.read16(4 * kUserTick + 2);
  if (segment == kNativeSegment && offset == service::kIgnore) return;
  if (in.pc.running_machine_code.load()) return in.pc.bus.request_interrupt(kUserTick);
  Registers r = basic_call_registers(in, offset);
  r.cs = segment;
  r.sp = uint16_t(r.sp - 2);
  in.pc.cpu.write_word(r.ss, r.sp, r.flags);  // for the handler's IRET
  r.flags = uint16_t(r.flags & ~(flag::kIF | flag::kTF));
  run_far_call(in, r);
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
  in.pc.tick_interrupt = [&in] { user_tick_interrupt(in); };
}

}  // namespace kvo
