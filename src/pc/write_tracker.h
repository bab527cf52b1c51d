// Write tracking for BASIC memory, shared by every writer (the interpreter's
// view, the processor core, the address decoder that DOS reads and *LOAD go
// through), so that host-side caches can tell whether bytes they derived
// something from have changed.
//
// Two kinds of record, both bumped by every write:
// - a generation counter per 256-byte page, for "has anything in these
//   pages been written since?";
// - watched bytes: a cache marks the exact bytes it read (program text, the
//   links and names of variable records, PAGE), and a write to any of them
//   moves the watched epoch on. Every cache entry remembers the epoch it was
//   made in and is used only while the epoch is the same, so one poke into a
//   name or a line number invalidates everything derived from it, while the
//   values in the records (written all the time) invalidate nothing.
#pragma once

#include <array>
#include <cstdint>

namespace kvo {

class WriteTracker {
 public:
  static constexpr unsigned kPageShift = 8;
  static constexpr unsigned kPageCount = 0x10000 >> kPageShift;

  // One byte at address a (of the 64 KiB) has been written.
  void note(uint16_t a) {
    ++generation_[a >> kPageShift];
    if (watched_[a >> 6] & (uint64_t(1) << (a & 63))) [[unlikely]] ++epoch_;
  }
  // 1 to 16 bytes from a, wrapping at 64 KiB: one test when they lie in
  // one 64-byte block, as nearly all multi-byte values do.
  void note_span(uint16_t a, unsigned count) {
    if ((a & 63) + count <= 64) [[likely]] {
      note_block(a, count);
      return;
    }
    // Across two blocks (a frame pushed at any stack pointer): one test each.
    const unsigned first = 64 - (a & 63);
    note_block(a, first);
    note_block(uint16_t(a + first), count - first);
  }
  // count bytes from a, wrapping at 64 KiB.
  void note_range(uint16_t a, uint32_t count);

  uint32_t page_generation(uint16_t a) const { return generation_[a >> kPageShift]; }
  // The sum of the generations of the pages holding [a, a + count): changes
  // whenever any byte there (or in the rest of those pages) is written.
  uint32_t range_generation(uint16_t a, uint32_t count) const;

  // The watched epoch, starting a fresh set of watched bytes when it has
  // moved since the last call (the entries that asked for the old ones are
  // all invalid now, so their watches need not be kept).
  uint32_t epoch() {
    if (epoch_ != watches_epoch_) forget_watches();
    return epoch_;
  }
  // Marks count bytes from a (wrapping) as read by a cache entry of the
  // current epoch.
  void watch(uint16_t a, uint32_t count);
  bool is_watched(uint16_t a) const { return (watched_[a >> 6] >> (a & 63)) & 1; }

  // Moves the epoch on without a write: a change that is not a write to
  // BASIC memory (turning caches off and on again) invalidates everything.
  void invalidate_all() { ++epoch_; }

  // A tracker nobody reads, for memory views made without one.
  static WriteTracker& unused();

 private:
  void forget_watches();
  // count bytes from a, all inside one 64-byte block.
  void note_block(uint16_t a, unsigned count) {
    ++generation_[a >> kPageShift];
    const uint64_t bytes = ((uint64_t(1) << count) - 1) << (a & 63);
    if (watched_[a >> 6] & bytes) [[unlikely]] ++epoch_;
  }

  std::array<uint32_t, kPageCount> generation_{};
  std::array<uint64_t, 0x10000 / 64> watched_{};
  uint32_t epoch_ = 1;
  uint32_t watches_epoch_ = 1;
};

}  // namespace kvo
