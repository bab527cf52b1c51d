#include "pc/address_space.h"

#include <cstring>

namespace kvo {

AddressSpace::AddressSpace() : ram_(new uint8_t[kAddressSpaceSize]()) {}

void SegmentView::store_round_the_end(uint16_t a, const void* bytes, unsigned count) {
  const auto* from = static_cast<const uint8_t*>(bytes);
  for (unsigned i = 0; i < count; ++i) base_[uint16_t(a + i)] = from[i];
  writes_->note_span(a, count);
}

uint16_t SegmentView::word_round_the_end() const { return uint16_t(base_[0xFFFF] | (base_[0] << 8)); }

uint32_t SegmentView::dword_round_the_end(uint16_t a) const {
  return uint32_t(word(a)) | (uint32_t(word(uint16_t(a + 2))) << 16);
}

namespace {

// count bytes (1 to 16) from `from` to `to`, which may overlap: every byte
// is loaded before any is stored. The strings of a program are mostly this
// short, and a call of memmove costs more than the move.
void move_short(uint8_t* to, const uint8_t* from, uint32_t count) {
  if (count >= 8) {
    uint64_t first, last;
    std::memcpy(&first, from, 8);
    std::memcpy(&last, from + count - 8, 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + count - 8, &last, 8);
  } else if (count >= 4) {
    uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + count - 4, 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + count - 4, &last, 4);
  } else if (count >= 2) {
    uint16_t first, last;
    std::memcpy(&first, from, 2);
    std::memcpy(&last, from + count - 2, 2);
    std::memcpy(to, &first, 2);
    std::memcpy(to + count - 2, &last, 2);
  } else {
    *to = *from;
  }
}

}  // namespace

// The fast path (neither range wraps, a string's few hundred bytes at
// most, nothing watched) calls nothing but memmove, last, so that it saves
// no registers.
void SegmentView::copy(uint16_t to, uint16_t from, uint32_t count) {
  if (count == 0) return;
  if (count <= 0x100 && uint32_t(to) + count <= 0x10000 && uint32_t(from) + count <= 0x10000 &&
      !writes_->watches_short_range(to, count)) [[likely]] {
    if (count <= 16) {
      move_short(base_ + to, base_ + from, count);
      return;
    }
    std::memmove(base_ + to, base_ + from, count);
    return;
  }
  copy_any(to, from, count);
}

void SegmentView::copy_any(uint16_t to, uint16_t from, uint32_t count) {
  count = count > 0x10000 ? 0x10000 : count;
  writes_->note_range(to, count);
  if (uint32_t(to) + count <= 0x10000 && uint32_t(from) + count <= 0x10000) {
    std::memmove(base_ + to, base_ + from, count);
    return;
  }
  // Choose the direction that keeps overlapping data intact.
  uint16_t distance = uint16_t(to - from);
  if (distance != 0 && distance < count) {
    for (uint32_t i = count; i-- > 0;) base_[uint16_t(to + i)] = base_[uint16_t(from + i)];
  } else {
    for (uint32_t i = 0; i < count; ++i) base_[uint16_t(to + i)] = base_[uint16_t(from + i)];
  }
}

void SegmentView::fill(uint16_t at, uint32_t count, uint8_t value) {
  count = count > 0x10000 ? 0x10000 : count;
  writes_->note_range(at, count);
  if (uint32_t(at) + count <= 0x10000) {
    std::memset(base_ + at, value, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) base_[uint16_t(at + i)] = value;
}

}  // namespace kvo
