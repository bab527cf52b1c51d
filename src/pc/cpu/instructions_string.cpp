// String instructions, alone or repeated. A repeated instruction runs to
// completion within one step. The source segment (DS) can be overridden;
// the destination is always ES:DI. REPE and REPNE end CMPS and SCAS on the
// ZF outcome; the other string instructions repeat on either prefix.
#include "pc/cpu/operands.h"

namespace kvo {

template <class T> void Cpu::string_step(uint16_t& index) {
  index = uint16_t((flags_ & flag::kDF) ? index - sizeof(T) : index + sizeof(T));
}

namespace {
// Runs one iteration for an unrepeated instruction; for a repeated one,
// iterations while CX is nonzero, counting CX down, until body returns
// false (the ZF test of CMPS and SCAS).
template <class Body> void repeat_string(bool repeated, uint16_t& cx, Body body) {
  if (!repeated) {
    body();
    return;
  }
  while (cx != 0) {
    cx = uint16_t(cx - 1);
    if (!body()) break;
  }
}
}  // namespace

template <class T> void Cpu::movs_op() {
  repeat_string(repeat_ != Repeat::kNone, regs_[kCX], [&] {
    write<T>(sregs_[kES], regs_[kDI], read<T>(data_segment(kDS), regs_[kSI]));
    string_step<T>(regs_[kSI]);
    string_step<T>(regs_[kDI]);
    return true;
  });
}

template <class T> void Cpu::cmps_op() {
  const Repeat repeat = repeat_;
  repeat_string(repeat != Repeat::kNone, regs_[kCX], [&] {
    const T a = read<T>(data_segment(kDS), regs_[kSI]);
    const T b = read<T>(sregs_[kES], regs_[kDI]);
    alu::sub<T>(flags_, a, b);
    string_step<T>(regs_[kSI]);
    string_step<T>(regs_[kDI]);
    return bool(flags_ & flag::kZF) == (repeat == Repeat::kWhileZero);
  });
}

template <class T> void Cpu::stos_op() {
  repeat_string(repeat_ != Repeat::kNone, regs_[kCX], [&] {
    write<T>(sregs_[kES], regs_[kDI], get_reg<T>(kAX));
    string_step<T>(regs_[kDI]);
    return true;
  });
}

template <class T> void Cpu::lods_op() {
  repeat_string(repeat_ != Repeat::kNone, regs_[kCX], [&] {
    set_reg<T>(kAX, read<T>(data_segment(kDS), regs_[kSI]));
    string_step<T>(regs_[kSI]);
    return true;
  });
}

template <class T> void Cpu::scas_op() {
  const Repeat repeat = repeat_;
  repeat_string(repeat != Repeat::kNone, regs_[kCX], [&] {
    alu::sub<T>(flags_, get_reg<T>(kAX), read<T>(sregs_[kES], regs_[kDI]));
    string_step<T>(regs_[kDI]);
    return bool(flags_ & flag::kZF) == (repeat == Repeat::kWhileZero);
  });
}

void Cpu::movs() { wide() ? movs_op<uint16_t>() : movs_op<uint8_t>(); }
void Cpu::cmps() { wide() ? cmps_op<uint16_t>() : cmps_op<uint8_t>(); }
void Cpu::stos() { wide() ? stos_op<uint16_t>() : stos_op<uint8_t>(); }
void Cpu::lods() { wide() ? lods_op<uint16_t>() : lods_op<uint8_t>(); }
void Cpu::scas() { wide() ? scas_op<uint16_t>() : scas_op<uint8_t>(); }

}  // namespace kvo
