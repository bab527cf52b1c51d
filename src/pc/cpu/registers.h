// The 8086's programmer-visible registers and FLAGS bits.
#pragma once

#include <cstdint>

namespace kvo {

// General registers in their ModRM encoding order, so that a decoded reg or
// rm field indexes the register file directly.
enum Reg16 : uint8_t { kAX, kCX, kDX, kBX, kSP, kBP, kSI, kDI };
// Byte registers in ModRM order: AL CL DL BL are the low halves of AX CX DX
// BX, AH CH DH BH their high halves.
enum Reg8 : uint8_t { kAL, kCL, kDL, kBL, kAH, kCH, kDH, kBH };
// Segment registers in their encoding order (sreg field, prefix bits 3-4).
enum SegReg : uint8_t { kES, kCS, kSS, kDS };

namespace flag {
constexpr uint16_t kCF = 0x0001;
constexpr uint16_t kPF = 0x0004;
constexpr uint16_t kAF = 0x0010;
constexpr uint16_t kZF = 0x0040;
constexpr uint16_t kSF = 0x0080;
constexpr uint16_t kTF = 0x0100;
constexpr uint16_t kIF = 0x0200;
constexpr uint16_t kDF = 0x0400;
constexpr uint16_t kOF = 0x0800;
// The arithmetic status flags, which ALU operations define.
constexpr uint16_t kStatus = kCF | kPF | kAF | kZF | kSF | kOF;
// Bits that can be written by POPF, IRET and SAHF.
constexpr uint16_t kWritable = kStatus | kTF | kIF | kDF;
// Bit 1 and bits 12-15 always read as 1 on an 8086; bits 3 and 5 as 0.
constexpr uint16_t kFixedOnes = 0xF002;

constexpr uint16_t normalise(uint16_t value) { return (value & kWritable) | kFixedOnes; }
}  // namespace flag

// A snapshot of the registers, as a call passes them in and gets them back.
struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0, sp = 0;
  uint16_t cs = 0, ds = 0, es = 0, ss = 0;
  uint16_t ip = 0;
  uint16_t flags = flag::kFixedOnes;

  bool operator==(const Registers&) const = default;
};

}  // namespace kvo
