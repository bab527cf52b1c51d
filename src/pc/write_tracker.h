// Write tracking for BASIC memory, shared by every writer (the interpreter's
// view, the processor core, the address decoder that DOS reads and *LOAD go
// through), so that host-side caches can tell whether bytes they derived
// something from have changed.
//
// A cache marks the exact bytes it read as watched (program text, the links
// and names of variable records, PAGE; the whole program from PAGE to TOP
// once it has been checked), and a write to any of them moves the watched
// epoch on. Every cache entry remembers the epoch it was made in and is
// used only while the epoch is the same, so one poke into a name or a line
// number invalidates everything derived from it, while the values in the
// records (written all the time) invalidate nothing.
//
// A write costs one load of the watch map, one test and a branch that is
// almost never taken: the interpreter writes several times per statement
// (the current statement, the poll counter, the variable stored, operands
// on the machine stack), so nothing more is recorded per write. The map is
// kept twice: a byte per byte of memory, which a write of up to 8 bytes
// tests with one load from its own address and no shifts, and a bit per
// byte, which a long range (a string copied) tests 64 bytes at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace kvo {

class WriteTracker {
 public:
  // One byte at address a (of the 64 KiB) has been written.
  [[gnu::always_inline]] void note(uint16_t a) {
    if (watched_bytes_[a] != 0) [[unlikely]] move_epoch();
  }
  // 1 to 16 bytes from a, wrapping at 64 KiB.
  void note_span(uint16_t a, unsigned count) {
    if (a <= 0x10000 - count) [[likely]] {
      note_unwrapped(a, count);
      return;
    }
    // Round the end of memory: the piece up to it, then the piece from 0.
    const unsigned first = 0x10000 - a;
    note_unwrapped(a, first);
    note_unwrapped(0, count - first);
  }
  // count bytes from a, wrapping at 64 KiB.
  void note_range(uint16_t a, uint32_t count);

  // count bytes (1 to 57) from a that do not wrap round the end of memory
  // (a + count <= 0x10000), wherever they lie: up to 8 bytes, one unaligned
  // load of the byte map from a and one test; more, one load of the bit map
  // from a's byte of it, one shift, one test.
  [[gnu::always_inline]] void note_unwrapped(uint16_t a, unsigned count) {
    if (watches_unwrapped(a, count)) [[unlikely]] move_epoch();
  }
  // Whether any of count bytes (at least 1) from a that do not wrap round
  // the end of memory is watched, 57 at a time: for the few hundred bytes
  // of a string, which note_range would take longer to set about.
  [[gnu::always_inline]] bool watches_short_range(uint16_t a, uint32_t count) const {
    for (; count > 57; a = uint16_t(a + 57), count -= 57)
      if (watches_unwrapped(a, 57)) return true;
    return watches_unwrapped(a, count);
  }
  // Whether note_unwrapped(a, count) would move the epoch: for writers that
  // keep the rare case out of line.
  [[gnu::always_inline]] bool watches_unwrapped(uint16_t a, unsigned count) const {
    if (count <= 8) {
      uint64_t bytes;
      std::memcpy(&bytes, watched_bytes_.data() + a, sizeof bytes);
      return (bytes & (~uint64_t(0) >> (64 - 8 * count))) != 0;  // the host is little-endian
    }
    return (watched_from(a) & (~uint64_t(0) >> (64 - count))) != 0;
  }

  // The watched epoch: an entry made in it is valid while it lasts. A plain
  // load, since every cache lookup asks.
  [[gnu::always_inline]] uint32_t epoch() const { return epoch_; }
  bool epoch_is(uint32_t e) const { return epoch_ == e; }
  // Marks count bytes from a (wrapping) as read by a cache entry of the
  // current epoch. The first watch of a new epoch starts a fresh set of
  // watched bytes (the entries that asked for the old ones are all invalid
  // now, so their watches need not be kept).
  void watch(uint16_t a, uint32_t count) {
    if (epoch_ != watches_epoch_) [[unlikely]] forget_watches();
    watch_bytes(a, count);
  }
  bool is_watched(uint16_t a) const { return watched_bytes_[a] != 0; }

  // Moves the epoch on without a write: a change that is not a write to
  // BASIC memory (turning caches off and on again) invalidates everything.
  void invalidate_all() { move_epoch(); }

  // Called when the epoch has gone round all 2^32 values and starts again:
  // entries of the epochs seen long ago would be valid again, so whoever
  // keeps them must forget them all.
  using EpochWrapHandler = void (*)(void* context);
  void on_epoch_wrap(EpochWrapHandler handler, void* context) {
    wrap_handler_ = handler;
    wrap_context_ = context;
  }
  // A tracker whose epoch starts elsewhere than 1 (for tests of the wrap).
  explicit WriteTracker(uint32_t first_epoch = 1) : epoch_(first_epoch), watches_epoch_(first_epoch) {}

  // A tracker nobody reads, for memory views made without one.
  static WriteTracker& unused();

 private:
  void forget_watches();
  void watch_bytes(uint16_t a, uint32_t count);
  // The watch bits of a and the 56 or more bytes after it, a's in bit 0
  // (the map's last word is spare, so this reads inside it at any a).
  [[gnu::always_inline]] uint64_t watched_from(uint16_t a) const {
    uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const uint8_t*>(watched_.data()) + (a >> 3), sizeof bits);
    return bits >> (a & 7);
  }
  // The bits of count bytes (1 to 64) from a's place in its 64-byte block,
  // which they must not leave.
  static uint64_t block_bits(uint16_t a, unsigned count) {
    return (~uint64_t(0) >> (64 - count)) << (a & 63);
  }
  void move_epoch() {
    if (++epoch_ == 0) [[unlikely]] wrap_epoch();
  }
  void wrap_epoch();

  // One bit per byte of memory, and a spare word that is never watched,
  // for the reads of watched_from near the end of memory.
  static constexpr unsigned kWatchWords = 0x10000 / 64;
  std::array<uint64_t, kWatchWords + 1> watched_{};
  // The same bytes, one byte each (1 if watched), and 8 spare bytes that
  // are never watched, for the loads of watches_unwrapped near the end.
  std::array<uint8_t, 0x10000 + 8> watched_bytes_{};
  // The 64-byte blocks that watches have touched since the last
  // forget_watches (lowest above highest when none): only they are cleared.
  uint32_t lowest_watched_block_ = kWatchWords;
  uint32_t highest_watched_block_ = 0;
  uint32_t epoch_ = 1;
  uint32_t watches_epoch_ = 1;
  EpochWrapHandler wrap_handler_ = nullptr;
  void* wrap_context_ = nullptr;
};

}  // namespace kvo
