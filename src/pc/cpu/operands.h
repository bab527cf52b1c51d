// Inline bus access, instruction fetch and ModRM operand decoding for the
// core's own translation units. Not part of the core's interface.
#pragma once

#include <bit>
#include <cstring>

#include "pc/cpu/alu.h"
#include "pc/cpu/cpu.h"

namespace kvo {

static_assert(std::endian::native == std::endian::little,
              "byte registers and direct word access assume a little-endian host");

// Runs f with a value of the operand type that the opcode's W bit selects:
// by_width(wide(), [&]<class T>(T) { ... }).
template <class F> inline void by_width(bool wide, F&& f) {
  if (wide) f(uint16_t{});
  else f(uint8_t{});
}

inline uint32_t linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & 0xFFFFF;
}

inline uint8_t Cpu::mem_read8(uint32_t lin) {
  if (lin - device_start_ >= device_span_) [[likely]] return ram_[lin];
  return bus_.read8(lin);
}

inline void Cpu::mem_write8(uint32_t lin, uint8_t value) {
  if (lin - device_start_ >= device_span_) [[likely]] {
    ram_[lin] = value;
    if (lin - tracked_start_ < 0x10000) tracker_->note(uint16_t(lin - tracked_start_));
    return;
  }
  bus_.write8(lin, value);
}

// The two bytes of a word written at tracked offset at (lin - tracked_start,
// so very large when the word lies below the tracked segment): one check of
// the watch map when both lie inside it, as a word stored into BASIC memory
// nearly always does; else the one byte of it that does, if any.
inline void note_word_written(WriteTracker& tracker, uint32_t at) {
  if (at < 0xFFFF) {
    tracker.note_span(uint16_t(at), 2);
  } else if (at == 0xFFFF) {
    tracker.note(0xFFFF);
  } else if (at == 0xFFFFFFFFu) {
    tracker.note(0);
  }
}

// A word's second byte is at offset + 1 within the segment (the offset
// wraps at 64 KiB) and the linear address wraps at 1 MiB.
template <class T> inline T Cpu::read(uint16_t segment, uint16_t offset) {
  const uint32_t lin = linear(segment, offset);
  if constexpr (sizeof(T) == 1) {
    return mem_read8(lin);
  } else {
    if (offset != 0xFFFF && lin != 0xFFFFF && lin - device_start_ >= device_span_ &&
        lin + 1 - device_start_ >= device_span_) [[likely]] {
      uint16_t v;
      std::memcpy(&v, ram_ + lin, 2);
      return v;
    }
    return uint16_t(mem_read8(lin) | (mem_read8(linear(segment, uint16_t(offset + 1))) << 8));
  }
}

template <class T> inline void Cpu::write(uint16_t segment, uint16_t offset, T value) {
  const uint32_t lin = linear(segment, offset);
  if constexpr (sizeof(T) == 1) {
    mem_write8(lin, value);
  } else {
    if (offset != 0xFFFF && lin != 0xFFFFF && lin - device_start_ >= device_span_ &&
        lin + 1 - device_start_ >= device_span_) [[likely]] {
      std::memcpy(ram_ + lin, &value, 2);
      note_word_written(*tracker_, lin - tracked_start_);
      return;
    }
    mem_write8(lin, uint8_t(value));
    mem_write8(linear(segment, uint16_t(offset + 1)), uint8_t(value >> 8));
  }
}

inline uint8_t Cpu::fetch8() { return read<uint8_t>(sregs_[kCS], ip_++); }

inline uint16_t Cpu::fetch16() {
  uint16_t v = read<uint16_t>(sregs_[kCS], ip_);
  ip_ = uint16_t(ip_ + 2);
  return v;
}

template <class T> inline T Cpu::fetch() {
  if constexpr (sizeof(T) == 1) return fetch8();
  else return fetch16();
}

inline uint16_t Cpu::data_segment(SegReg default_segment) const {
  return sregs_[segment_override_ >= 0 ? unsigned(segment_override_) : unsigned(default_segment)];
}

// The eight ModRM addressing forms: base + index registers (kNoIndex
// reads as zero) and the default segment. rm 6 with mod 0 is a direct
// address instead of [BP].
namespace modrm {
constexpr unsigned kNoIndex = 8;
constexpr uint8_t kBase[8] = {kBX, kBX, kBP, kBP, kSI, kDI, kBP, kBX};
constexpr uint8_t kIndex[8] = {kSI, kDI, kSI, kDI, kNoIndex, kNoIndex, kNoIndex, kNoIndex};
constexpr SegReg kSegment[8] = {kDS, kDS, kSS, kSS, kDS, kDS, kSS, kDS};
}  // namespace modrm

[[gnu::always_inline]] inline void Cpu::decode_modrm() {
  modrm_ = fetch8();
  const unsigned mod = modrm_ >> 6;
  rm_is_reg_ = mod == 3;
  if (rm_is_reg_) return;
  const unsigned rm = modrm_rm();
  uint16_t offset;
  SegReg segment;
  if (mod == 0 && rm == 6) {
    offset = fetch16();
    segment = kDS;
  } else {
    const unsigned index = modrm::kIndex[rm];
    offset = uint16_t(regs_[modrm::kBase[rm]] + (index == modrm::kNoIndex ? 0 : regs_[index & 7]));
    segment = modrm::kSegment[rm];
    if (mod == 1) offset = uint16_t(offset + int8_t(fetch8()));
    else if (mod == 2) offset = uint16_t(offset + fetch16());
  }
  ea_off_ = offset;
  ea_seg_ = segment_override_ >= 0 ? SegReg(segment_override_) : segment;
}

template <class T> inline T Cpu::get_reg(unsigned index) const {
  if constexpr (sizeof(T) == 1) return byte_regs()[byte_reg_index(index)];
  else return regs_[index];
}

template <class T> inline void Cpu::set_reg(unsigned index, T value) {
  if constexpr (sizeof(T) == 1) byte_regs()[byte_reg_index(index)] = value;
  else regs_[index] = value;
}

template <class T> inline T Cpu::read_rm() {
  if (rm_is_reg_) return get_reg<T>(modrm_rm());
  return read<T>(ea_segment(), ea_off_);
}

template <class T> inline void Cpu::write_rm(T value) {
  if (rm_is_reg_) set_reg<T>(modrm_rm(), value);
  else write<T>(ea_segment(), ea_off_, value);
}

inline void Cpu::push(uint16_t value) {
  regs_[kSP] = uint16_t(regs_[kSP] - 2);
  write<uint16_t>(sregs_[kSS], regs_[kSP], value);
}

inline uint16_t Cpu::pop() {
  uint16_t v = read<uint16_t>(sregs_[kSS], regs_[kSP]);
  regs_[kSP] = uint16_t(regs_[kSP] + 2);
  return v;
}

inline void Cpu::execute() {
  opcode_ = fetch8();
  kOpcodes[opcode_].handler(*this);
}

inline void Cpu::jump_near(uint16_t target) { ip_ = target; }

inline void Cpu::jump_far(uint16_t segment, uint16_t offset) {
  sregs_[kCS] = segment;
  ip_ = offset;
  if (segment == kNativeRoutineSegment) attention_ = true;
}

// MOV and POP to a segment register hold interrupts off for one instruction.
inline void Cpu::load_segment(unsigned index, uint16_t value) {
  sregs_[index] = value;
  interrupt_shadow_ = true;
  if (index == kCS && value == kNativeRoutineSegment) attention_ = true;
}

inline void Cpu::load_flags(uint16_t value) {
  flags_ = flag::normalise(value);
  if (flags_ & flag::kTF) attention_ = true;
}

}  // namespace kvo
