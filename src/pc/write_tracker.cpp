#include "pc/write_tracker.h"

namespace kvo {

void WriteTracker::note_range(uint16_t a, uint32_t count) {
  if (count == 0) return;
  if (count > 0x10000) count = 0x10000;
  // Whole words of the watch map, masked at the two ends (strings of up to
  // 255 bytes are copied through here all the time).
  constexpr uint32_t kWords = 0x10000 / 64;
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
  // Each page the range touches moves on once.
  const uint32_t first_page = a >> kPageShift;
  const uint32_t pages = (last >> kPageShift) - first_page + 1;
  for (uint32_t p = 0; p < pages && p < kPageCount; ++p) ++generation_[(first_page + p) % kPageCount];
  if (watched) ++epoch_;
}

uint32_t WriteTracker::range_generation(uint16_t a, uint32_t count) const {
  if (count == 0) return 0;
  if (count > 0x10000) count = 0x10000;
  const uint32_t first = a >> kPageShift;
  const uint32_t pages = ((uint32_t(a) + count - 1) >> kPageShift) - first + 1;
  uint32_t sum = 0;
  for (uint32_t p = 0; p < pages && p < kPageCount; ++p) sum += generation_[(first + p) % kPageCount];
  return sum;
}

void WriteTracker::watch(uint16_t a, uint32_t count) {
  if (count > 0x10000) count = 0x10000;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t at = uint16_t(a + i);
    watched_[at >> 6] |= uint64_t(1) << (at & 63);
  }
}

void WriteTracker::forget_watches() {
  watched_.fill(0);
  watches_epoch_ = epoch_;
}

WriteTracker& WriteTracker::unused() {
  static WriteTracker tracker;
  return tracker;
}

}  // namespace kvo
