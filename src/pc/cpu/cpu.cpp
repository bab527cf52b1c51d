// Registers, the run loop, interrupts and native routines.
#include "pc/cpu/cpu.h"

#include "pc/cpu/operands.h"

namespace kvo {

namespace {
// A run of prefixes longer than this ends the step (a segment full of
// prefix bytes would otherwise spin inside one instruction for ever, out of
// reach of the stop request).
constexpr unsigned kMaxPrefixes = 64;

constexpr bool is_prefix(uint8_t opcode) {
  return (opcode & 0xE7) == 0x26 || (opcode & 0xFC) == 0xF0;
}
}  // namespace

Cpu::Cpu(Bus& bus) : bus_(bus) { refresh_memory_map(); }

void Cpu::refresh_memory_map() {
  DirectMemory m = bus_.direct_memory();
  if (m.ram != nullptr) {
    ram_ = m.ram;
    device_start_ = m.device_start;
    device_span_ = m.device_end > m.device_start ? m.device_end - m.device_start : 0;
    tracker_ = m.tracker != nullptr ? m.tracker : &WriteTracker::unused();
    tracked_start_ = m.tracked_start;
  } else {
    ram_ = nullptr;
    device_start_ = 0;
    device_span_ = 0x100000;  // every address goes through the bus
  }
}

Registers Cpu::registers() const {
  Registers r;
  r.ax = regs_[kAX]; r.bx = regs_[kBX]; r.cx = regs_[kCX]; r.dx = regs_[kDX];
  r.si = regs_[kSI]; r.di = regs_[kDI]; r.bp = regs_[kBP]; r.sp = regs_[kSP];
  r.cs = sregs_[kCS]; r.ds = sregs_[kDS]; r.es = sregs_[kES]; r.ss = sregs_[kSS];
  r.ip = ip_;
  r.flags = flags_;
  return r;
}

void Cpu::set_registers(const Registers& r) {
  regs_[kAX] = r.ax; regs_[kBX] = r.bx; regs_[kCX] = r.cx; regs_[kDX] = r.dx;
  regs_[kSI] = r.si; regs_[kDI] = r.di; regs_[kBP] = r.bp; regs_[kSP] = r.sp;
  sregs_[kCS] = r.cs; sregs_[kDS] = r.ds; sregs_[kES] = r.es; sregs_[kSS] = r.ss;
  ip_ = r.ip;
  flags_ = flag::normalise(r.flags);
  halted_ = false;
}

uint8_t Cpu::read_byte(uint16_t segment, uint16_t offset) { return read<uint8_t>(segment, offset); }
uint16_t Cpu::read_word(uint16_t segment, uint16_t offset) { return read<uint16_t>(segment, offset); }
void Cpu::write_byte(uint16_t segment, uint16_t offset, uint8_t value) { write<uint8_t>(segment, offset, value); }
void Cpu::write_word(uint16_t segment, uint16_t offset, uint16_t value) { write<uint16_t>(segment, offset, value); }
void Cpu::push_word(uint16_t value) { push(value); }
uint16_t Cpu::pop_word() { return pop(); }

void Cpu::register_native(uint16_t offset, NativeReturn how, NativeRoutine routine) {
  if (offset == kReturnTrapOffset) return;
  natives_[offset] = std::make_shared<const Native>(Native{how, std::move(routine)});
}

void Cpu::unregister_native(uint16_t offset) { natives_.erase(offset); }

// --- Interrupts ---

void Cpu::interrupt(uint8_t vector) {
  push(flags_);
  flags_ &= uint16_t(~(flag::kIF | flag::kTF));
  push(sregs_[kCS]);
  push(ip_);
  const uint16_t entry = uint16_t(vector * 4);
  jump_far(read<uint16_t>(0, uint16_t(entry + 2)), read<uint16_t>(0, entry));
}

// --- Stepping ---

// at_machine_code() returns false when CS:IP is a native routine or the
// return trap, which have then been dealt with instead of an instruction.
bool Cpu::at_native_address() {
  if (ip_ == kReturnTrapOffset) {
    returned_ = true;
    end_slice();
    return false;
  }
  auto it = natives_.find(ip_);
  if (it == natives_.end()) return true;
  std::shared_ptr<const Native> native = it->second;  // survives re-registration
  execute_native(*native);
  return false;
}

inline bool Cpu::at_machine_code() {
  return sregs_[kCS] != kNativeRoutineSegment || at_native_address();
}

// The single-step trap follows the instruction that began with TF set,
// except one that loaded a segment register.
void Cpu::finish_trap() {
  if (interrupt_shadow_) {
    interrupt_shadow_ = false;
    return;
  }
  interrupt(1);
}

void Cpu::step() {
  step_counted();
  ++instructions_;
}

void Cpu::step_counted() {
  if (!at_machine_code()) return;
  const bool trap = flags_ & flag::kTF;
  interrupt_shadow_ = false;
  execute();
  if (trap) [[unlikely]] finish_trap();
}

// Prefixes accumulate until the instruction they belong to has run; then
// the prefix state is cleared again, so unprefixed instructions never touch
// it.
void Cpu::prefix() {
  for (unsigned count = 0;; ++count) {
    switch (opcode_) {
      case 0x26: case 0x2E: case 0x36: case 0x3E: segment_override_ = int8_t((opcode_ >> 3) & 3); break;
      case 0xF2: repeat_ = Repeat::kWhileNotZero; break;
      case 0xF3: repeat_ = Repeat::kWhileZero; break;
      default: break;  // LOCK (F0, and its alias F1) has no effect here
    }
    opcode_ = fetch8();
    if (!is_prefix(opcode_)) break;
    if (count == kMaxPrefixes) {  // leave the rest for the next step
      ip_ = uint16_t(ip_ - 1);
      break;
    }
  }
  if (!is_prefix(opcode_)) kOpcodes[opcode_].handler(*this);
  segment_override_ = -1;
  repeat_ = Repeat::kNone;
}

void Cpu::execute_native(const Native& native) {
  const uint16_t cs = sregs_[kCS], ip = ip_;
  native.routine(*this);
  if (sregs_[kCS] != cs || ip_ != ip) return;  // the routine moved on itself
  ip_ = pop();
  sregs_[kCS] = pop();
  if (native.how == NativeReturn::kInterrupt) {
    const uint16_t saved = pop();
    flags_ = flag::normalise(uint16_t((saved & ~flag::kStatus) | (flags_ & flag::kStatus)));
  }
}

// --- Running ---

RunStatus Cpu::run(uint64_t instruction_limit) {
  refresh_memory_map();
  struct DepthGuard {
    Cpu& cpu;
    explicit DepthGuard(Cpu& c) : cpu(c) { ++cpu.run_depth_; }
    ~DepthGuard() {
      --cpu.run_depth_;
      cpu.returned_ = false;
      cpu.slice_end_ = false;
    }
  } guard(*this);
  returned_ = false;
  uint64_t remaining = instruction_limit ? instruction_limit : ~uint64_t(0);
  for (;;) {
    if (stop_->load(std::memory_order_relaxed)) return RunStatus::kStopped;
    if (waiting_) {
      waiting_ = false;
      bus_.idle();
      if (slice_hook_) slice_hook_();
    }
    // A segment-register load holds interrupts off for one instruction; the
    // flag may be stale by now, which only defers the interrupt a slice.
    if (interrupt_shadow_) {
      interrupt_shadow_ = false;
    } else if (flags_ & flag::kIF) {
      uint8_t vector;
      if (bus_.acknowledge_interrupt(vector)) {
        halted_ = false;
        interrupt(vector);
      }
    }
    if (halted_) {
      // Each wait counts as one instruction, so that a limit also ends a
      // HLT that no interrupt will ever end.
      waiting_ = true;
      if (--remaining == 0) return RunStatus::kLimitReached;
      continue;
    }
    const uint64_t slice = remaining < kSliceLength ? remaining : kSliceLength;
    slice_end_ = false;
    uint64_t done = 0;
    while (done < slice && !slice_end_) {
      // Native routines and the single-step trap take the careful path; a
      // far transfer into segment F000 or setting TF raises attention_ so
      // that the fast loop comes back here.
      if (sregs_[kCS] == kNativeRoutineSegment || (flags_ & flag::kTF)) [[unlikely]] {
        ++done;
        step_counted();
        continue;
      }
      attention_ = false;
      while (done < slice) {
        ++done;
        execute();
        if (attention_) [[unlikely]] break;
      }
    }
    instructions_ += done;
    remaining -= done;
    if (returned_) return RunStatus::kReturned;
    if (remaining == 0) return RunStatus::kLimitReached;
    if (done == slice && slice_hook_) slice_hook_();
  }
}

RunStatus Cpu::call_far(Registers& regs, uint64_t instruction_limit) {
  refresh_memory_map();
  set_registers(regs);
  push(kNativeRoutineSegment);
  push(kReturnTrapOffset);
  RunStatus status = run(instruction_limit);
  regs = registers();
  return status;
}

}  // namespace kvo
