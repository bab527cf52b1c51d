// Arithmetic, logic, shifts, multiplication, division and decimal adjustment.
#include "pc/cpu/muldiv.h"
#include "pc/cpu/operands.h"

namespace kvo {

using alu::AluOp;
using alu::ShiftOp;

template <AluOp op> void Cpu::alu_rm_reg() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) {
    T r = alu::apply<T>(op, flags_, read_rm<T>(), get_reg<T>(modrm_reg()));
    if constexpr (op != AluOp::kCMP) write_rm<T>(r);
  });
}

template <AluOp op> void Cpu::alu_reg_rm() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) {
    T r = alu::apply<T>(op, flags_, get_reg<T>(modrm_reg()), read_rm<T>());
    if constexpr (op != AluOp::kCMP) set_reg<T>(modrm_reg(), r);
  });
}

template <AluOp op> void Cpu::alu_acc_imm() {
  by_width(wide(), [&]<class T>(T) {
    T imm = fetch<T>();
    T r = alu::apply<T>(op, flags_, get_reg<T>(kAX), imm);
    if constexpr (op != AluOp::kCMP) set_reg<T>(kAX, r);
  });
}

// The opcode table takes these handlers' addresses, one per operation.
#define KVO_ALU_HANDLERS(op)                        \
  template void Cpu::alu_rm_reg<AluOp::op>();       \
  template void Cpu::alu_reg_rm<AluOp::op>();       \
  template void Cpu::alu_acc_imm<AluOp::op>();
KVO_ALU_HANDLERS(kADD)
KVO_ALU_HANDLERS(kOR)
KVO_ALU_HANDLERS(kADC)
KVO_ALU_HANDLERS(kSBB)
KVO_ALU_HANDLERS(kAND)
KVO_ALU_HANDLERS(kSUB)
KVO_ALU_HANDLERS(kXOR)
KVO_ALU_HANDLERS(kCMP)
#undef KVO_ALU_HANDLERS

// 80 Eb,Ib; 81 Ev,Iv; 82 Eb,Ib (alias of 80); 83 Ev,Ib sign-extended.
void Cpu::group1() {
  decode_modrm();
  const AluOp op = AluOp(modrm_reg());
  by_width(wide(), [&]<class T>(T) {
    T a = read_rm<T>();
    T imm = opcode_ == 0x83 ? T(int8_t(fetch8())) : fetch<T>();
    T r = alu::apply<T>(op, flags_, a, imm);
    if (op != AluOp::kCMP) write_rm<T>(r);
  });
}

void Cpu::test_rm_reg() {
  decode_modrm();
  by_width(wide(), [&]<class T>(T) { alu::logic<T>(flags_, T(read_rm<T>() & get_reg<T>(modrm_reg()))); });
}

void Cpu::test_acc_imm() {
  by_width(wide(), [&]<class T>(T) { alu::logic<T>(flags_, T(get_reg<T>(kAX) & fetch<T>())); });
}

void Cpu::inc_reg() { regs_[opcode_ & 7] = alu::inc<uint16_t>(flags_, regs_[opcode_ & 7]); }
void Cpu::dec_reg() { regs_[opcode_ & 7] = alu::dec<uint16_t>(flags_, regs_[opcode_ & 7]); }

void Cpu::daa() { regs_[kAX] = alu::daa(flags_, regs_[kAX]); }
void Cpu::das() { regs_[kAX] = alu::das(flags_, regs_[kAX]); }
void Cpu::aaa() { regs_[kAX] = alu::aaa(flags_, regs_[kAX]); }
void Cpu::aas() { regs_[kAX] = alu::aas(flags_, regs_[kAX]); }

// AAM divides AL by its immediate with the division microcode, so a zero
// immediate is a divide error.
void Cpu::aam() {
  const uint8_t base = fetch8();
  alu::Division<uint8_t> d = alu::div<uint8_t>(flags_, 0, get_reg<uint8_t>(kAL), base);
  if (d.overflow) return divide_error();
  set_reg<uint8_t>(kAH, d.quotient);
  set_reg<uint8_t>(kAL, d.remainder);
  alu::put(flags_, flag::kPF | flag::kZF | flag::kSF, alu::szp<uint8_t>(d.remainder));
}

void Cpu::aad() {
  const uint8_t base = fetch8();
  const uint8_t product = uint8_t(get_reg<uint8_t>(kAH) * base);
  const uint8_t al = alu::add<uint8_t>(flags_, get_reg<uint8_t>(kAL), product);
  regs_[kAX] = al;
}

void Cpu::salc() { set_reg<uint8_t>(kAL, (flags_ & flag::kCF) ? 0xFF : 0x00); }
void Cpu::cbw() { regs_[kAX] = uint16_t(int16_t(int8_t(regs_[kAX]))); }
void Cpu::cwd() { regs_[kDX] = (regs_[kAX] & 0x8000) ? 0xFFFF : 0x0000; }

// D0 Eb,1; D1 Ev,1; D2 Eb,CL; D3 Ev,CL. A zero count changes nothing.
void Cpu::shift_group() {
  decode_modrm();
  const ShiftOp op = ShiftOp(modrm_reg());
  const unsigned count = (opcode_ & 2) ? get_reg<uint8_t>(kCL) : 1;
  by_width(wide(), [&]<class T>(T) {
    T v = read_rm<T>();
    if (count == 0) return;
    write_rm<T>(alu::shift<T>(op, flags_, v, count));
  });
}

// F6/F7: TEST (and its alias /1), NOT, NEG, MUL, IMUL, DIV, IDIV.
void Cpu::group3() {
  decode_modrm();
  wide() ? group3_op<uint16_t>() : group3_op<uint8_t>();
}

template <class T> void Cpu::group3_op() {
  switch (modrm_reg()) {
    case 0: case 1: {
      T v = read_rm<T>();
      alu::logic<T>(flags_, T(v & fetch<T>()));
      break;
    }
    case 2: write_rm<T>(T(~read_rm<T>())); break;
    case 3: write_rm<T>(alu::neg<T>(flags_, read_rm<T>())); break;
    case 4: multiply<T>(false); break;
    case 5: multiply<T>(true); break;
    case 6: divide<T>(false); break;
    default: divide<T>(true); break;
  }
}

// The accumulator halves: AL and AH for bytes, AX and DX for words.
template <class T> void Cpu::multiply(bool is_signed) {
  const T b = read_rm<T>();
  const T a = get_reg<T>(kAX);
  const bool negate = repeat_ != Repeat::kNone;
  alu::Product<T> p = is_signed ? alu::imul<T>(flags_, a, b, negate) : alu::mul<T>(flags_, a, b);
  if constexpr (sizeof(T) == 1) {
    regs_[kAX] = uint16_t(p.low | (p.high << 8));
  } else {
    regs_[kAX] = p.low;
    regs_[kDX] = p.high;
  }
}

template <class T> void Cpu::divide(bool is_signed) {
  const T divisor = read_rm<T>();
  const unsigned high_reg = sizeof(T) == 1 ? unsigned(kAH) : unsigned(kDX);
  const T high = get_reg<T>(high_reg), low = get_reg<T>(kAX);
  const bool negate = repeat_ != Repeat::kNone;
  alu::Division<T> d = is_signed ? alu::idiv<T>(flags_, high, low, divisor, negate)
                                 : alu::div<T>(flags_, high, low, divisor);
  if (d.overflow) return divide_error();
  set_reg<T>(kAX, d.quotient);
  set_reg<T>(high_reg, d.remainder);
}

// FE: INC and DEC Eb; FF: INC, DEC, CALL, CALL far, JMP, JMP far, PUSH (and
// its alias /7) on Ev. The 8086 also runs CALL, JMP and PUSH from FE, on a
// byte operand; no measurements are at hand for those, so that is modelled
// as the word operation on the byte widened with 0xFF.
void Cpu::group4_5() {
  decode_modrm();
  wide() ? group4_5_op<uint16_t>() : group4_5_op<uint8_t>();
}

template <class T> void Cpu::group4_5_op() {
  // A byte operand (FE) reads as the low half of a word with 0xFF above.
  auto widen = [](T v) { return sizeof(T) == 1 ? uint16_t(0xFF00 | v) : uint16_t(v); };
  auto operand = [&] { return widen(read_rm<T>()); };
  // The far forms take offset and segment from memory, laid out as for the
  // word form; with a register operand the 8086 uses the last effective
  // address it computed.
  auto far_pointer = [&](uint16_t& segment, uint16_t& offset) {
    offset = widen(read<T>(ea_segment(), ea_off_));
    segment = widen(read<T>(ea_segment(), uint16_t(ea_off_ + 2)));
  };
  switch (modrm_reg()) {
    case 0: write_rm<T>(alu::inc<T>(flags_, read_rm<T>())); break;
    case 1: write_rm<T>(alu::dec<T>(flags_, read_rm<T>())); break;
    case 2: {
      const uint16_t target = operand();
      push(ip_);
      jump_near(target);
      break;
    }
    case 3: {
      uint16_t segment, offset;
      far_pointer(segment, offset);
      push(sregs_[kCS]);
      push(ip_);
      jump_far(segment, offset);
      break;
    }
    case 4: jump_near(operand()); break;
    case 5: {
      uint16_t segment, offset;
      far_pointer(segment, offset);
      jump_far(segment, offset);
      break;
    }
    default: {
      // PUSH SP pushes the value after the decrement, like PUSH SP itself.
      regs_[kSP] = uint16_t(regs_[kSP] - 2);
      const uint16_t v = operand();
      write<uint16_t>(sregs_[kSS], regs_[kSP], v);
      break;
    }
  }
}

}  // namespace kvo
