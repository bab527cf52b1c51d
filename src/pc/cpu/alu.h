// Flag semantics of the 8086 ALU, written once for both operand widths.
//
// Each primitive takes the FLAGS word, the operands, and returns the result,
// leaving in FLAGS exactly the status bits the processor defines for that
// operation (and, where the processor leaves a bit "undefined", what the
// hardware was measured to produce where that is known).
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "pc/cpu/registers.h"

namespace kvo::alu {

template <class T>
concept Width = std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>;

template <Width T> constexpr unsigned kBits = sizeof(T) * 8;
template <Width T> constexpr T kSignBit = T(1u << (kBits<T> - 1));
template <Width T> constexpr bool sign_of(T v) { return (v & kSignBit<T>) != 0; }

// PF, ZF and SF of a result, in their FLAGS positions.
inline constexpr std::array<uint8_t, 256> kParityTable = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned ones = 0;
    for (unsigned b = v; b; b >>= 1) ones += b & 1;
    t[v] = (ones & 1) ? 0 : flag::kPF;
  }
  return t;
}();

template <Width T> constexpr uint16_t szp(T r) {
  return uint16_t(kParityTable[uint8_t(r)] | (r == 0 ? flag::kZF : 0) | (sign_of(r) ? flag::kSF : 0));
}

constexpr void put(uint16_t& flags, uint16_t mask, uint16_t bits) {
  flags = uint16_t((flags & ~mask) | (bits & mask));
}

// ADD and ADC (carry = 0 or 1).
template <Width T> constexpr T add(uint16_t& flags, T a, T b, unsigned carry = 0) {
  uint32_t wide = uint32_t(a) + b + carry;
  T r = T(wide);
  uint16_t f = szp(r);
  if (wide >> kBits<T>) f |= flag::kCF;
  if ((a ^ b ^ r) & 0x10) f |= flag::kAF;
  if (sign_of(T((r ^ a) & (r ^ b)))) f |= flag::kOF;
  put(flags, flag::kStatus, f);
  return r;
}

// SUB, SBB and CMP (borrow = 0 or 1).
template <Width T> constexpr T sub(uint16_t& flags, T a, T b, unsigned borrow = 0) {
  uint32_t wide = uint32_t(a) - b - borrow;
  T r = T(wide);
  uint16_t f = szp(r);
  if ((wide >> kBits<T>) & 1) f |= flag::kCF;
  if ((a ^ b ^ r) & 0x10) f |= flag::kAF;
  if (sign_of(T((a ^ b) & (a ^ r)))) f |= flag::kOF;
  put(flags, flag::kStatus, f);
  return r;
}

// AND, OR, XOR and TEST clear CF, OF and AF.
template <Width T> constexpr T logic(uint16_t& flags, T r) {
  put(flags, flag::kStatus, szp(r));
  return r;
}

// INC and DEC leave CF alone.
template <Width T> constexpr T inc(uint16_t& flags, T a) {
  uint16_t cf = flags & flag::kCF;
  T r = add<T>(flags, a, 1);
  put(flags, flag::kCF, cf);
  return r;
}
template <Width T> constexpr T dec(uint16_t& flags, T a) {
  uint16_t cf = flags & flag::kCF;
  T r = sub<T>(flags, a, 1);
  put(flags, flag::kCF, cf);
  return r;
}

template <Width T> constexpr T neg(uint16_t& flags, T a) { return sub<T>(flags, T(0), a); }

// The eight two-operand ALU operations in their opcode order (bits 3-5 of
// opcodes 00-3F, the reg field of 80-83).
enum class AluOp : uint8_t { kADD, kOR, kADC, kSBB, kAND, kSUB, kXOR, kCMP };

template <Width T> [[gnu::always_inline]] constexpr T apply(AluOp op, uint16_t& flags, T a, T b) {
  switch (op) {
    case AluOp::kADD: return add<T>(flags, a, b);
    case AluOp::kOR: return logic<T>(flags, T(a | b));
    case AluOp::kADC: return add<T>(flags, a, b, flags & flag::kCF);
    case AluOp::kSBB: return sub<T>(flags, a, b, flags & flag::kCF);
    case AluOp::kAND: return logic<T>(flags, T(a & b));
    case AluOp::kSUB: return sub<T>(flags, a, b);
    case AluOp::kXOR: return logic<T>(flags, T(a ^ b));
    case AluOp::kCMP: sub<T>(flags, a, b); return a;
  }
  return a;
}

// The shift group (D0-D3) in reg-field order. SETMO (/6) is the 8086's
// undocumented "set to minus one".
enum class ShiftOp : uint8_t { kROL, kROR, kRCL, kRCR, kSHL, kSHR, kSETMO, kSAR };

// One step of a shift or rotate by one bit. The 8086 shifts by a count one
// bit at a time (the count is not masked), so a shift by n is n steps and
// the flags are those of the last step.
template <Width T> constexpr T shift_step(ShiftOp op, uint16_t& flags, T v) {
  const bool cf_in = flags & flag::kCF;
  T r = v;
  bool cf = cf_in;
  switch (op) {
    case ShiftOp::kROL: cf = sign_of(v); r = T((v << 1) | cf); break;
    case ShiftOp::kROR: cf = v & 1; r = T((v >> 1) | (cf ? kSignBit<T> : 0)); break;
    case ShiftOp::kRCL: cf = sign_of(v); r = T((v << 1) | cf_in); break;
    case ShiftOp::kRCR: cf = v & 1; r = T((v >> 1) | (cf_in ? kSignBit<T> : 0)); break;
    case ShiftOp::kSHL: cf = sign_of(v); r = T(v << 1); break;
    case ShiftOp::kSHR: cf = v & 1; r = T(v >> 1); break;
    case ShiftOp::kSETMO: cf = false; r = T(~0u); break;
    case ShiftOp::kSAR: cf = v & 1; r = T((v >> 1) | (v & kSignBit<T>)); break;
  }
  bool of = false;
  switch (op) {
    case ShiftOp::kROL: case ShiftOp::kRCL: case ShiftOp::kSHL: of = sign_of(r) != cf; break;
    case ShiftOp::kROR: case ShiftOp::kRCR: case ShiftOp::kSHR:
      of = sign_of(T(r ^ (r << 1)));
      break;
    case ShiftOp::kSETMO: case ShiftOp::kSAR: of = false; break;
  }
  uint16_t f = (cf ? flag::kCF : 0) | (of ? flag::kOF : 0);
  if (op <= ShiftOp::kRCR) {
    put(flags, flag::kCF | flag::kOF, f);  // rotates touch only CF and OF
  } else {
    put(flags, flag::kStatus, uint16_t(f | szp(r)));
  }
  return r;
}

template <Width T> constexpr T shift(ShiftOp op, uint16_t& flags, T v, unsigned count) {
  for (unsigned i = 0; i < count; ++i) v = shift_step<T>(op, flags, v);
  return v;
}

// Decimal adjustments (byte operands only). Each takes and returns AX.
// The 8086 adjusts AL and AH separately: AAA's +6 does not carry into AH.
// DAA and DAS compare the old AL with 0x9F instead of 0x99 when AF was set,
// as the processor's microcode does.
constexpr uint16_t daa(uint16_t& flags, uint16_t ax) {
  const uint8_t old_al = uint8_t(ax);
  const bool old_af = flags & flag::kAF, old_cf = flags & flag::kCF;
  uint8_t al = old_al;
  uint16_t f = 0;
  if ((al & 0x0F) > 9 || old_af) { al = uint8_t(al + 6); f |= flag::kAF; }
  if (old_al > (old_af ? 0x9F : 0x99) || old_cf) { al = uint8_t(al + 0x60); f |= flag::kCF; }
  put(flags, flag::kStatus, uint16_t(f | szp(al)));
  return uint16_t((ax & 0xFF00) | al);
}

constexpr uint16_t das(uint16_t& flags, uint16_t ax) {
  const uint8_t old_al = uint8_t(ax);
  const bool old_af = flags & flag::kAF, old_cf = flags & flag::kCF;
  uint8_t al = old_al;
  uint16_t f = 0;
  if ((al & 0x0F) > 9 || old_af) { al = uint8_t(al - 6); f |= flag::kAF; }
  if (old_al > (old_af ? 0x9F : 0x99) || old_cf) { al = uint8_t(al - 0x60); f |= flag::kCF; }
  put(flags, flag::kStatus, uint16_t(f | szp(al)));
  return uint16_t((ax & 0xFF00) | al);
}

// AAA and AAS: SF, ZF, PF and OF are undefined; the 8086 leaves those of
// its internal add or subtract of 6 on AL.
constexpr uint16_t aaa(uint16_t& flags, uint16_t ax) {
  uint8_t al = uint8_t(ax), ah = uint8_t(ax >> 8);
  if ((al & 0x0F) > 9 || (flags & flag::kAF)) {
    al = add<uint8_t>(flags, al, 6);
    ++ah;
    put(flags, flag::kAF | flag::kCF, flag::kAF | flag::kCF);
  } else {
    logic<uint8_t>(flags, al);
  }
  return uint16_t((ah << 8) | (al & 0x0F));
}

constexpr uint16_t aas(uint16_t& flags, uint16_t ax) {
  uint8_t al = uint8_t(ax), ah = uint8_t(ax >> 8);
  if ((al & 0x0F) > 9 || (flags & flag::kAF)) {
    al = sub<uint8_t>(flags, al, 6);
    --ah;
    put(flags, flag::kAF | flag::kCF, flag::kAF | flag::kCF);
  } else {
    logic<uint8_t>(flags, al);
  }
  return uint16_t((ah << 8) | (al & 0x0F));
}

}  // namespace kvo::alu
