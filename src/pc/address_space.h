// The PC's 1 MiB real-mode address space.
//
// Plain RAM everywhere except the display-memory window 0xA0000-0xBFFFF,
// which belongs to the video adapter: accesses there go to the device
// registered with map_display_memory() (planes, latches, map mask are its
// business). Every linear address wraps at 0xFFFFF, as on an 8086.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <memory>

#include "pc/write_tracker.h"

namespace kvo {

constexpr uint32_t kAddressSpaceSize = 0x100000;
constexpr uint32_t kAddressMask = kAddressSpaceSize - 1;
constexpr uint32_t kDisplayMemoryStart = 0xA0000;
constexpr uint32_t kDisplayMemoryEnd = 0xC0000;  // exclusive
constexpr uint16_t kBasicSegment = 0x1000;       // BASIC memory: 0x10000-0x1FFFF
constexpr uint16_t kChannelBufferSegment = 0x2000;
constexpr uint16_t kNativeSegment = 0xF000;      // native routines' far addresses

// A device that decodes the display-memory window (the video adapter).
class DisplayMemory {
 public:
  virtual ~DisplayMemory() = default;
  // offset is relative to 0xA0000 (0 to 0x1FFFF).
  virtual uint8_t read_display(uint32_t offset) = 0;
  virtual void write_display(uint32_t offset, uint8_t value) = 0;
};

inline constexpr uint32_t linear_address(uint16_t segment, uint16_t offset) {
  return ((uint32_t(segment) << 4) + offset) & kAddressMask;
}

class AddressSpace {
 public:
  AddressSpace();

  void map_display_memory(DisplayMemory* device) { display_ = device; }

  uint8_t read8(uint32_t linear) {
    linear &= kAddressMask;
    if (is_display(linear)) return display_->read_display(linear - kDisplayMemoryStart);
    return ram_[linear];
  }
  void write8(uint32_t linear, uint8_t value) {
    linear &= kAddressMask;
    if (is_display(linear)) {
      display_->write_display(linear - kDisplayMemoryStart, value);
      return;
    }
    ram_[linear] = value;
    if ((linear >> 16) == (kBasicSegment >> 12)) basic_writes_.note(uint16_t(linear));
  }
  uint16_t read16(uint32_t linear) {
    return uint16_t(read8(linear) | (read8(linear + 1) << 8));
  }
  void write16(uint32_t linear, uint16_t value) {
    write8(linear, uint8_t(value));
    write8(linear + 1, uint8_t(value >> 8));
  }

  // Direct access to RAM for the fast views (BASIC memory, the BIOS data
  // area, the channel-buffer pool). Never used for the display window.
  uint8_t* ram() { return ram_.get(); }
  uint8_t* segment_base(uint16_t segment) { return ram_.get() + (uint32_t(segment) << 4); }

  // Every write into BASIC memory (segment 0x1000), by whatever path, is
  // noted here; writers that use ram() directly note their own.
  WriteTracker& basic_writes() { return basic_writes_; }

 private:
  bool is_display(uint32_t linear) const {
    return display_ != nullptr && linear >= kDisplayMemoryStart && linear < kDisplayMemoryEnd;
  }

  std::unique_ptr<uint8_t[]> ram_;
  DisplayMemory* display_ = nullptr;
  WriteTracker basic_writes_;
};

static_assert(std::endian::native == std::endian::little, "BASIC memory's words are copied as host words");

// The interpreter's fast view of one 64 KiB segment (BASIC memory).
// Addresses are 16-bit offsets and wrap inside the segment, so no access
// can leave it. Multi-byte values are little-endian. Every write is noted
// in the segment's write tracker.
class SegmentView {
 public:
  explicit SegmentView(uint8_t* base, WriteTracker& writes = WriteTracker::unused())
      : base_(base), writes_(&writes) {}

  // The accessors are always inline: each is a few instructions, fewer than
  // a call, and the interpreter's largest functions use them most.
  [[gnu::always_inline]] uint8_t byte(uint16_t a) const { return base_[a]; }
  [[gnu::always_inline]] void set_byte(uint16_t a, uint8_t v) {
    base_[a] = v;
    writes_->note(a);
  }

  [[gnu::always_inline]] uint16_t word(uint16_t a) const {
    if (a != 0xFFFF) [[likely]] {
      uint16_t v;
      std::memcpy(&v, base_ + a, 2);
      return v;
    }
    return word_round_the_end();
  }
  [[gnu::always_inline]] void set_word(uint16_t a, uint16_t v) { store<2>(a, &v); }
  [[gnu::always_inline]] uint32_t dword(uint16_t a) const {
    if (a <= 0xFFFC) [[likely]] {
      uint32_t v;
      std::memcpy(&v, base_ + a, 4);
      return v;
    }
    return dword_round_the_end(a);
  }
  [[gnu::always_inline]] void set_dword(uint16_t a, uint32_t v) { store<4>(a, &v); }  // the host is little-endian, as the guest
  // 1 to 16 bytes from bytes (outside BASIC memory) at a, wrapping.
  template <unsigned N>
  [[gnu::always_inline]] void set_bytes(uint16_t a, const uint8_t (&bytes)[N]) {
    static_assert(N >= 1 && N <= 16);
    store<N>(a, bytes);
  }
  // A five-byte numeric slot: word then exponent, with one test for wrapping.
  [[gnu::always_inline]] void word_and_byte(uint16_t a, uint32_t& word, uint8_t& byte) const {
    if (a <= 0x10000 - 5) [[likely]] {
      std::memcpy(&word, base_ + a, 4);
      byte = base_[a + 4];
      return;
    }
    word = dword_round_the_end(a);
    byte = base_[uint16_t(a + 4)];
  }
  [[gnu::always_inline]] void set_word_and_byte(uint16_t a, uint32_t word, uint8_t byte) {
    if (a <= 0x10000 - 5) [[likely]] {
      uint8_t* const at = base_ + a;
      WriteTracker& writes = *writes_;
      std::memcpy(at, &word, 4);
      at[4] = byte;
      writes.note_unwrapped(a, 5);
      return;
    }
    uint8_t bytes[5];
    std::memcpy(bytes, &word, 4);
    bytes[4] = byte;
    store_round_the_end(a, bytes, 5);
  }

  // Copies with wrap-around; regions may overlap (memmove semantics).
  void copy(uint16_t to, uint16_t from, uint32_t count);
  void fill(uint16_t at, uint32_t count, uint8_t value);

  // The bytes themselves, for code that reads runs of them. Whoever writes
  // through the pointer must say so with note_written.
  uint8_t* base() const { return base_; }
  void note_written(uint16_t at, uint32_t count) const { writes_->note_range(at, count); }
  WriteTracker& writes() const { return *writes_; }

 private:
  // N bytes at a with one test (that they do not wrap round the end of the
  // segment) and one of the watch map. The view's pointers are read before
  // the bytes are stored, which could otherwise be the pointers' own.
  template <unsigned N>
  [[gnu::always_inline]] void store(uint16_t a, const void* bytes) {
    if (a <= 0x10000 - N) [[likely]] {
      uint8_t* const at = base_ + a;
      WriteTracker& writes = *writes_;
      std::memcpy(at, bytes, N);
      writes.note_unwrapped(a, N);
      return;
    }
    store_round_the_end(a, bytes, N);
  }
  // The values that wrap round the end of the segment, which only a program
  // that puts one there makes: out of line, so that the common case inlines
  // small wherever a value is read or written.
  [[gnu::cold]] void store_round_the_end(uint16_t a, const void* bytes, unsigned count);
  // Copies that wrap, are longer than a string or write a watched byte.
  [[gnu::noinline]] void copy_any(uint16_t to, uint16_t from, uint32_t count);
  [[gnu::cold]] uint16_t word_round_the_end() const;
  [[gnu::cold]] uint32_t dword_round_the_end(uint16_t a) const;

  uint8_t* base_;
  WriteTracker* writes_;
};

using BasicMemory = SegmentView;

}  // namespace kvo
