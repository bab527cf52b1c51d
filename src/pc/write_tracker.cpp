#include "pc/write_tracker.h"

#include <algorithm>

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
  bool watched = false;
  // Whole words of the watch map, and the first hit is enough.
  for_each_block(a, count, [&](uint16_t at, unsigned n) {
    watched = (watched_[at >> 6] & block_bits(at, n)) != 0;
    return !watched;
  });
  if (watched) ++epoch_;
}

void WriteTracker::watch_bytes(uint16_t a, uint32_t count) {
  for_each_block(a, count, [&](uint16_t at, unsigned n) {
    watched_[at >> 6] |= block_bits(at, n);
    return true;
  });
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
