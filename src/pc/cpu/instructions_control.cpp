// Control transfer (jumps, calls, returns, interrupts, loops) and processor
// control (flag instructions, HLT, WAIT, ESC).
#include <array>

#include "pc/cpu/operands.h"

namespace kvo {

namespace {
// The sixteen conditions of Jcc (the low four bits of 70-7F), evaluated
// once for every combination of CF, PF, ZF, SF and OF: bit c of entry i is
// condition c for the flags encoded in i.
constexpr unsigned condition_index(uint16_t flags) {
  return (flags & flag::kCF) | ((flags >> 1) & 2) | ((flags >> 4) & 4) | ((flags >> 4) & 8) | ((flags >> 7) & 16);
}

constexpr std::array<uint16_t, 32> kConditions = [] {
  std::array<uint16_t, 32> table{};
  for (unsigned i = 0; i < 32; ++i) {
    const bool cf = i & 1, pf = i & 2, zf = i & 4, sf = i & 8, of = i & 16;
    const bool base[8] = {of, cf, zf, cf || zf, sf, pf, sf != of, zf || sf != of};  // JO JB JZ JBE JS JP JL JLE
    for (unsigned c = 0; c < 16; ++c)
      if (base[c >> 1] != bool(c & 1)) table[i] |= uint16_t(1u << c);
  }
  return table;
}();
static_assert(condition_index(flag::kCF | flag::kPF | flag::kZF | flag::kSF | flag::kOF) == 31);
}  // namespace

bool Cpu::condition(unsigned code) const { return (kConditions[condition_index(flags_)] >> (code & 15)) & 1; }

// 60-6F decode as 70-7F on the 8086.
void Cpu::jcc() {
  const int8_t displacement = int8_t(fetch8());
  if (condition(opcode_ & 0x0F)) jump_near(uint16_t(ip_ + displacement));
}

// A jump to itself can only be left by an interrupt: the run loop idles and
// samples the interrupt line and the stop request.
void Cpu::jmp_short() {
  const int8_t displacement = int8_t(fetch8());
  jump_near(uint16_t(ip_ + displacement));
  if (displacement == -2) {
    waiting_ = true;
    end_slice();
  }
}

void Cpu::jmp_near() {
  const uint16_t displacement = fetch16();
  jump_near(uint16_t(ip_ + displacement));
  if (displacement == uint16_t(-3)) {
    waiting_ = true;
    end_slice();
  }
}

void Cpu::jmp_far() {
  const uint16_t offset = fetch16();
  const uint16_t segment = fetch16();
  jump_far(segment, offset);
}

void Cpu::call_near() {
  const uint16_t displacement = fetch16();
  push(ip_);
  jump_near(uint16_t(ip_ + displacement));
}

void Cpu::call_far_imm() {
  const uint16_t offset = fetch16();
  const uint16_t segment = fetch16();
  push(sregs_[kCS]);
  push(ip_);
  jump_far(segment, offset);
}

// C2 RET Iw, C3 RET; C0 and C1 are their aliases.
void Cpu::ret_near() {
  const uint16_t release = (opcode_ & 1) ? 0 : fetch16();
  jump_near(pop());
  regs_[kSP] = uint16_t(regs_[kSP] + release);
}

// CA RETF Iw, CB RETF; C8 and C9 are their aliases.
void Cpu::ret_far() {
  const uint16_t release = (opcode_ & 1) ? 0 : fetch16();
  const uint16_t offset = pop();
  const uint16_t segment = pop();
  jump_far(segment, offset);
  regs_[kSP] = uint16_t(regs_[kSP] + release);
}

void Cpu::int3() { interrupt(3); }
void Cpu::int_imm() { interrupt(fetch8()); }

void Cpu::into() {
  if (flags_ & flag::kOF) interrupt(4);
}

void Cpu::iret() {
  const uint16_t offset = pop();
  const uint16_t segment = pop();
  jump_far(segment, offset);
  load_flags(pop());
}

// E0 LOOPNZ, E1 LOOPZ, E2 LOOP: CX is counted down first.
void Cpu::loop() {
  const int8_t displacement = int8_t(fetch8());
  regs_[kCX] = uint16_t(regs_[kCX] - 1);
  bool taken = regs_[kCX] != 0;
  if (opcode_ == 0xE0) taken = taken && !(flags_ & flag::kZF);
  if (opcode_ == 0xE1) taken = taken && (flags_ & flag::kZF);
  if (taken) jump_near(uint16_t(ip_ + displacement));
}

void Cpu::jcxz() {
  const int8_t displacement = int8_t(fetch8());
  if (regs_[kCX] == 0) jump_near(uint16_t(ip_ + displacement));
}

// HLT waits for an interrupt; the run loop idles meanwhile.
void Cpu::hlt() {
  halted_ = true;
  end_slice();
}

void Cpu::nop() {}

// D8-DF hand their operand to a coprocessor; there is none, but the ModRM
// bytes are part of the instruction.
void Cpu::esc() { decode_modrm(); }

void Cpu::cmc() { flags_ ^= flag::kCF; }
void Cpu::clc() { flags_ &= uint16_t(~flag::kCF); }
void Cpu::stc() { flags_ |= flag::kCF; }
void Cpu::cli() { flags_ &= uint16_t(~flag::kIF); }
// STI, like a segment-register load, lets one more instruction run before an
// interrupt is taken.
void Cpu::sti() {
  flags_ |= flag::kIF;
  interrupt_shadow_ = true;
}
void Cpu::cld() { flags_ &= uint16_t(~flag::kDF); }
void Cpu::std_() { flags_ |= flag::kDF; }

}  // namespace kvo
