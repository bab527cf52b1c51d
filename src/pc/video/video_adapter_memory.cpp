// Display-memory decoding: the text/CGA store behind its window, and the
// bit planes behind the graphics controller.
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Graphics controller and sequencer register numbers.
constexpr unsigned kGcSetReset = 0;
constexpr unsigned kGcEnableSetReset = 1;
constexpr unsigned kGcColourCompare = 2;
constexpr unsigned kGcDataRotate = 3;
constexpr unsigned kGcReadMap = 4;
constexpr unsigned kGcMode = 5;
constexpr unsigned kGcColourDontCare = 7;
constexpr unsigned kGcBitMask = 8;
constexpr unsigned kSeqMapMask = 2;

constexpr uint8_t rotate_right(uint8_t v, unsigned n) {
  n &= 7;
  return n == 0 ? v : uint8_t((v >> n) | (v << (8 - n)));
}

// The ALU of write modes 0, 2 and 3: replace, AND, OR or XOR with the latch.
inline uint8_t apply_function(unsigned function, uint8_t value, uint8_t latch) {
  switch (function & 3) {
    case 1: return value & latch;
    case 2: return value | latch;
    case 3: return value ^ latch;
    default: return value;
  }
}

}  // namespace

uint8_t VideoAdapter::read_display(uint32_t offset) {
  if (mode_->is_planar()) {
    return offset < kPlaneBytes ? planar_read(offset) : 0xFF;
  }
  uint32_t rel = offset - mode_->window;
  return rel < kTextMemoryBytes ? store_->text[rel] : 0xFF;
}

void VideoAdapter::write_display(uint32_t offset, uint8_t value) {
  if (mode_->is_planar()) {
    if (offset < kPlaneBytes) planar_write(offset, value);
    return;
  }
  uint32_t rel = offset - mode_->window;
  if (rel < kTextMemoryBytes) store_->text[rel] = value;
}

// Every read loads the four latches. Read mode 0 returns the plane chosen by
// read map select; read mode 1 has a 1 for each pixel whose colour matches
// the colour compare register in the planes colour don't care selects.
uint8_t VideoAdapter::planar_read(uint32_t offset) {
  for (unsigned p = 0; p < 4; ++p) latch_[p] = store_->planes[p][offset];
  if ((graphics_[kGcMode] & 0x08) == 0) return latch_[graphics_[kGcReadMap] & 3];
  uint8_t match = 0xFF;
  const uint8_t compare = graphics_[kGcColourCompare];
  const uint8_t care = graphics_[kGcColourDontCare];
  for (unsigned p = 0; p < 4; ++p) {
    if ((care >> p) & 1) match &= uint8_t(~(latch_[p] ^ (((compare >> p) & 1) ? 0xFF : 0x00)));
  }
  return match;
}

// Write modes: 0, rotated CPU data (or set/reset where enabled); 1, the
// latches; 2, CPU bits 0-3 as a colour; 3, set/reset masked by the rotated
// data. Modes 0, 2 and 3 pass the ALU and the bit mask; the map mask picks
// the planes written.
void VideoAdapter::planar_write(uint32_t offset, uint8_t value) {
  const uint8_t map_mask = sequencer_[kSeqMapMask] & 0x0F;
  const unsigned write_mode = graphics_[kGcMode] & 3;
  if (write_mode == 1) {
    for (unsigned p = 0; p < 4; ++p) {
      if ((map_mask >> p) & 1) store_->planes[p][offset] = latch_[p];
    }
    return;
  }
  const uint8_t rotate = graphics_[kGcDataRotate];
  const unsigned function = (rotate >> 3) & 3;
  const uint8_t set_reset = graphics_[kGcSetReset];
  const uint8_t enable = graphics_[kGcEnableSetReset];
  uint8_t bit_mask = graphics_[kGcBitMask];
  const uint8_t rotated = rotate_right(value, rotate);
  if (write_mode == 3) bit_mask &= rotated;
  for (unsigned p = 0; p < 4; ++p) {
    if (((map_mask >> p) & 1) == 0) continue;
    uint8_t data;
    if (write_mode == 2) {
      data = ((value >> p) & 1) ? 0xFF : 0x00;
    } else if (write_mode == 3 || ((enable >> p) & 1)) {
      data = ((set_reset >> p) & 1) ? 0xFF : 0x00;
    } else {
      data = rotated;
    }
    data = apply_function(function, data, latch_[p]);
    store_->planes[p][offset] = uint8_t((data & bit_mask) | (latch_[p] & ~bit_mask));
  }
}

// With the function OR, a plane's new byte is latch | (data & bit mask);
// with exclusive-or, latch ^ (data & bit mask). The second read leaves the
// latches holding the planes as the first write left them.
bool VideoAdapter::or_then_xor_planes(uint32_t offset, uint8_t mask, uint8_t or_planes, uint8_t xor_planes) {
  if (!mode_->is_planar() || (graphics_[kGcMode] & 3) != 0) return false;
  if (offset >= kPlaneBytes) return true;  // no latch loaded, no byte written
  const uint8_t enable = graphics_[kGcEnableSetReset];
  const uint8_t set_reset = graphics_[kGcSetReset];
  const uint8_t bit_mask = graphics_[kGcBitMask];
  for (unsigned p = 0; p < 4; ++p) {
    const uint8_t data = ((enable >> p) & 1) ? (((set_reset >> p) & 1) ? 0xFF : 0x00) : mask;
    const auto bits = uint8_t(data & bit_mask);
    uint8_t& b = store_->planes[p][offset];
    if ((or_planes >> p) & 1) b = uint8_t(b | bits);
    latch_[p] = b;
    if ((xor_planes >> p) & 1) b = uint8_t(b ^ bits);
  }
  return true;
}

}  // namespace kvo
