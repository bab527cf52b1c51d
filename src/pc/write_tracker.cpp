#include "pc/write_tracker.h"

#include <algorithm>
#include <cstring>

namespace kvo {

namespace {
// Calls each(at, n) for the pieces of count bytes from a (wrapping) that
// lie in one 64-byte block each, at most 1024 + 1 of them.
template <typename Each>
void for_each_block(uint16_t a, uint32_t count, Each each) {
  count = std::min<uint32_t>(count, 0x10000);
  while (count > 0) {
    const uint32_t n = std::min<uint32_t>(count, 64 - (a & 63));
    if (!each(a, unsigned(n))) return;
    a = uint16_t(a + n);
    count -= n;
  }
}
}  // namespace

void WriteTracker::note_range(uint16_t a, uint32_t count) {
  if (count == 0) return;
  if (count <= 57 && a + count <= 0x10000) {
    note_unwrapped(a, count);
    return;
  }
  if (count > 0x10000) count = 0x10000;
  // Whole words of the watch map, masked at the two ends (strings of up to
  // 255 bytes are copied through here all the time).
  constexpr uint32_t kWords = kWatchWords;
  const uint32_t last = uint32_t(a) + count - 1;
  const uint32_t first_word = a >> 6;
  const uint32_t last_word = last >> 6;
  const uint64_t head = ~uint64_t(0) << (a & 63);
  const uint64_t tail = ~uint64_t(0) >> (63 - (last & 63));
  uint64_t watched;
  if (first_word == last_word) {
    watched = watched_[first_word] & head & tail;
  } else {
    watched = (watched_[first_word] & head) | (watched_[last_word % kWords] & tail);
    for (uint32_t w = first_word + 1; w < last_word; ++w) watched |= watched_[w % kWords];
  }
  if (watched) move_epoch();
}

void WriteTracker::watch_bytes(uint16_t a, uint32_t count) {
  for_each_block(a, count, [&](uint16_t at, unsigned n) {
    const uint32_t block = at >> 6;
    watched_[block] |= block_bits(at, n);
    std::memset(watched_bytes_.data() + at, 1, n);
    lowest_watched_block_ = std::min(lowest_watched_block_, block);
    highest_watched_block_ = std::max(highest_watched_block_, block);
    return true;
  });
}

// 0 is the epoch of empty entries: the count starts again at 1, with no
// watched bytes, and the entries of earlier rounds are forgotten.
void WriteTracker::wrap_epoch() {
  epoch_ = 1;
  forget_watches();
  if (wrap_handler_ != nullptr) wrap_handler_(wrap_context_);
}

// Clears the blocks watched since the last time: a new epoch's first watch
// does this, and a program that moves the epoch often watches little.
void WriteTracker::forget_watches() {
  if (lowest_watched_block_ <= highest_watched_block_) {
    const uint32_t blocks = highest_watched_block_ - lowest_watched_block_ + 1;
    std::fill_n(watched_.begin() + lowest_watched_block_, blocks, 0);
    std::memset(watched_bytes_.data() + lowest_watched_block_ * 64, 0, blocks * 64);
  }
  lowest_watched_block_ = kWatchWords;
  highest_watched_block_ = 0;
  watches_epoch_ = epoch_;
}

WriteTracker& WriteTracker::unused() {
  static WriteTracker tracker;
  return tracker;
}

}  // namespace kvo
