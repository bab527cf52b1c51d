// Data transfer: MOV, XCHG, PUSH and POP, LEA, LDS and LES, XLAT, the flags
// transfers and port input and output.
#include "pc/cpu/operands.h"

namespace kvo {

void Cpu::mov_rm_reg() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) { write_rm<T>(get_reg<T>(modrm_reg())); });
}

void Cpu::mov_reg_rm() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) { set_reg<T>(modrm_reg(), read_rm<T>()); });
}

// The 8086 decodes only two bits of the segment-register field, so reg 4-7
// name ES CS SS DS again. Loading CS is allowed.
void Cpu::mov_rm_sreg() {
  decode_modrm();
  write_rm<uint16_t>(sregs_[modrm_reg() & 3]);
}

void Cpu::mov_sreg_rm() {
  decode_modrm();
  load_segment(modrm_reg() & 3, read_rm<uint16_t>());
}

// With a register operand the 8086 delivers the last effective address.
void Cpu::lea() {
  decode_modrm();
  regs_[modrm_reg()] = ea_off_;
}

void Cpu::mov_acc_moffs() {
  const uint16_t offset = fetch16();
  by_width(wide(), [&]<class T>(T) { set_reg<T>(kAX, read<T>(data_segment(kDS), offset)); });
}

void Cpu::mov_moffs_acc() {
  const uint16_t offset = fetch16();
  by_width(wide(), [&]<class T>(T) { write<T>(data_segment(kDS), offset, get_reg<T>(kAX)); });
}

void Cpu::mov_reg_imm() {
  if (opcode_ & 8) regs_[opcode_ & 7] = fetch16();
  else set_reg<uint8_t>(opcode_ & 7, fetch8());
}

// C6/C7: the 8086 ignores the reg field.
void Cpu::mov_rm_imm() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) { write_rm<T>(fetch<T>()); });
}

// C4 LES, C5 LDS: offset then segment from memory (for a register operand,
// from the last effective address).
void Cpu::load_far_pointer() {
  decode_modrm();
  const uint16_t offset = read<uint16_t>(ea_segment(), ea_off_);
  const uint16_t segment = read<uint16_t>(ea_segment(), uint16_t(ea_off_ + 2));
  regs_[modrm_reg()] = offset;
  sregs_[opcode_ == 0xC4 ? kES : kDS] = segment;
}

void Cpu::xchg_rm_reg() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) {
    const T a = read_rm<T>();
    write_rm<T>(get_reg<T>(modrm_reg()));
    set_reg<T>(modrm_reg(), a);
  });
}

void Cpu::xchg_ax_reg() {
  const uint16_t a = regs_[kAX];
  regs_[kAX] = regs_[opcode_ & 7];
  regs_[opcode_ & 7] = a;
}

// PUSH SP pushes the value SP has after the decrement.
void Cpu::push_reg() {
  regs_[kSP] = uint16_t(regs_[kSP] - 2);
  write<uint16_t>(sregs_[kSS], regs_[kSP], regs_[opcode_ & 7]);
}

void Cpu::pop_reg() { regs_[opcode_ & 7] = pop(); }
void Cpu::push_sreg() { push(sregs_[(opcode_ >> 3) & 3]); }

// 0F is POP CS on the 8086.
void Cpu::pop_sreg() {
  load_segment((opcode_ >> 3) & 3, pop());
}

// 8F: the 8086 ignores the reg field.
void Cpu::pop_rm() {
  decode_modrm();
  write_rm<uint16_t>(pop());
}

void Cpu::pushf() { push(flags_); }
void Cpu::popf() { load_flags(pop()); }

void Cpu::sahf() {
  alu::put(flags_, flag::kCF | flag::kPF | flag::kAF | flag::kZF | flag::kSF, get_reg<uint8_t>(kAH));
}

void Cpu::lahf() { set_reg<uint8_t>(kAH, uint8_t(flags_)); }

void Cpu::xlat() {
  set_reg<uint8_t>(kAL, read<uint8_t>(data_segment(kDS), uint16_t(regs_[kBX] + get_reg<uint8_t>(kAL))));
}

void Cpu::in_imm() {
  const uint16_t port = fetch8();
  if (wide()) regs_[kAX] = bus_.in16(port);
  else set_reg<uint8_t>(kAL, bus_.in8(port));
}

void Cpu::out_imm() {
  const uint16_t port = fetch8();
  if (wide()) bus_.out16(port, regs_[kAX]);
  else bus_.out8(port, get_reg<uint8_t>(kAL));
}

void Cpu::in_dx() {
  if (wide()) regs_[kAX] = bus_.in16(regs_[kDX]);
  else set_reg<uint8_t>(kAL, bus_.in8(regs_[kDX]));
}

void Cpu::out_dx() {
  if (wide()) bus_.out16(regs_[kDX], regs_[kAX]);
  else bus_.out8(regs_[kDX], get_reg<uint8_t>(kAL));
}

}  // namespace kvo
