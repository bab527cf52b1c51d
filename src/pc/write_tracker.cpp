#include "pc/write_tracker.h"

namespace kvo {

void WriteTracker::note_range(uint16_t a, uint32_t count) {
  if (count > 0x10000) count = 0x10000;
  bool watched = false;
  for (uint32_t i = 0; i < count;) {
    const uint16_t at = uint16_t(a + i);
    // Whole 64-bit words of the watch map when aligned, single bits otherwise.
    if ((at & 63) == 0 && count - i >= 64) {
      watched |= watched_[at >> 6] != 0;
      i += 64;
    } else {
      watched |= is_watched(at);
      ++i;
    }
  }
  // Each page the range touches moves on once.
  const uint32_t first = a >> kPageShift;
  const uint32_t pages = count == 0 ? 0 : ((uint32_t(a) + count - 1) >> kPageShift) - first + 1;
  for (uint32_t p = 0; p < pages && p < kPageCount; ++p) ++generation_[(first + p) % kPageCount];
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
