#include "vdu/plot_pixels.h"

#include <array>

#include "pc/video/video_modes.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint8_t kMapMask = 2;
constexpr uint8_t kFunctionSelect = 3;
constexpr uint8_t kFunctionReplace = 0x00;
constexpr uint8_t kFunctionOr = 0x10;
constexpr uint8_t kFunctionXor = 0x18;
constexpr uint8_t kAllPlanes = 0x0F;

constexpr uint32_t kBankedBase = kColourWindow;  // B800:0000 from A000:0000
constexpr uint32_t kPlanesBase = kPlanarWindow;

// Span edge masks by the device x AND 7: from x to the end of its byte, and
// from the start of the byte up to x. Two-bit pixels cover pairs of units.
constexpr std::array<uint8_t, 8> kTwoBitFromX = {0xFF, 0xFF, 0x3F, 0x3F, 0x0F, 0x0F, 0x03, 0x03};
constexpr std::array<uint8_t, 8> kTwoBitUpToX = {0xC0, 0xC0, 0xF0, 0xF0, 0xFC, 0xFC, 0xFF, 0xFF};
constexpr std::array<uint8_t, 8> kOneBitFromX = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr std::array<uint8_t, 8> kOneBitUpToX = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace

Plotter::Plotter(Interpreter& in, PlotAction action)
    : video_(in.pc.video), action_(action), window_(GraphicsState(in).window()) {
  const uint8_t mode_class = VduState(in).mode_class();
  layout_ = mode_class == 2 ? Layout::kTwoBitBanked : mode_class == 3 ? Layout::kOneBitBanked : Layout::kPlanes;
  bytes_per_row_ = mode_class == 4 ? 40 : 80;
}

Plotter::~Plotter() {
  if (layout_ != Layout::kPlanes) return;
  video_.io_write(kGraphicsIndex, kFunctionSelect);
  video_.io_write(kGraphicsIndex + 1, kFunctionReplace);
  video_.io_write(kSequencerIndex, kMapMask);
  video_.io_write(kSequencerIndex + 1, kAllPlanes);
}

uint32_t Plotter::byte_offset(uint16_t x, uint16_t y) const {
  const uint16_t column = uint16_t(x - kDeviceOrigin);
  const uint16_t row = uint16_t(y - kDeviceOrigin);
  if (layout_ == Layout::kPlanes) return kPlanesBase + uint32_t(row) * bytes_per_row_ + (column >> 3);
  return kBankedBase + (row & 1u) * kCgaOddBank + (row >> 1) * 80u + (column >> 3);
}

uint8_t Plotter::pixel_mask(uint16_t x) const {
  const unsigned bit = x & 7u;
  if (layout_ == Layout::kTwoBitBanked) return uint8_t(0xC0 >> (bit & 6u));
  return uint8_t(0x80 >> bit);
}

void Plotter::select_planes(uint8_t planes, uint8_t function) {
  video_.io_write(kSequencerIndex, kMapMask);
  video_.io_write(kSequencerIndex + 1, planes);
  video_.io_write(kGraphicsIndex, kFunctionSelect);
  video_.io_write(kGraphicsIndex + 1, function);
}

void Plotter::write_latched(uint32_t offset, uint8_t mask) {
  video_.read_display(offset);  // loads the latches
  video_.write_display(offset, mask);
}

void Plotter::write_run(uint32_t offset, unsigned count, uint8_t first_mask, uint8_t last_mask) {
  write_latched(offset, first_mask);
  for (unsigned i = 1; i + 1 < count; ++i) write_latched(offset + i, 0xFF);
  write_latched(offset + count - 1, last_mask);
}

// (old OR (or AND m)) XOR (xor AND m); in the planes the map mask picks the
// planes that the OR, then the exclusive-or, reach.
// The planes' registers are set back when the Plotter goes, so a pixel
// may go straight into the planes while the adapter writes plainly.
void Plotter::write_byte(uint32_t offset, uint8_t mask) {
  if (layout_ == Layout::kPlanes) {
    if (video_.or_then_xor_planes(offset, mask, action_.or_mask, action_.xor_mask)) return;
    select_planes(action_.or_mask, kFunctionOr);
    write_latched(offset, mask);
    select_planes(action_.xor_mask, kFunctionXor);
    write_latched(offset, mask);
    return;
  }
  const uint8_t old = video_.read_display(offset);
  video_.write_display(offset, uint8_t((old | (action_.or_mask & mask)) ^ (action_.xor_mask & mask)));
}

void Plotter::plot_unchecked(DevicePoint p) { write_byte(byte_offset(p.x, p.y), pixel_mask(p.x)); }

bool Plotter::row_in_display_memory(uint16_t y) const {
  const uint32_t row = uint16_t(y - kDeviceOrigin);
  if (layout_ == Layout::kPlanes) return row * bytes_per_row_ < kPlaneBytes;
  return (row >> 1) * 80u < kTextMemoryBytes;
}

void Plotter::fill_span(uint16_t x1, uint16_t x2, uint16_t y) {
  if (y < window_.top || y > window_.bottom) return;
  // A poked window can reach rows past the end of display memory, where
  // every byte write would be dropped anyway: skip them at once.
  if (!row_in_display_memory(y)) return;
  if (x2 < window_.left) return;
  if (x1 < window_.left) x1 = window_.left;
  if (x1 > window_.right) return;
  if (x2 >= window_.right) x2 = window_.right;
  const unsigned first = x1 >> 3;
  const unsigned last = x2 >> 3;
  if (last < first) return;
  const bool two_bit = layout_ == Layout::kTwoBitBanked;
  const uint8_t first_mask = (two_bit ? kTwoBitFromX : kOneBitFromX)[x1 & 7u];
  const uint8_t last_mask = (two_bit ? kTwoBitUpToX : kOneBitUpToX)[x2 & 7u];
  const uint32_t offset = byte_offset(x1, y);
  const unsigned count = last - first + 1;
  if (count == 1) {
    write_byte(offset, uint8_t(first_mask & last_mask));
    return;
  }
  if (layout_ == Layout::kPlanes) {
    // Bytes do not interact, so each register setting serves the whole run.
    select_planes(action_.or_mask, kFunctionOr);
    write_run(offset, count, first_mask, last_mask);
    select_planes(action_.xor_mask, kFunctionXor);
    write_run(offset, count, first_mask, last_mask);
    return;
  }
  write_byte(offset, first_mask);
  for (unsigned i = 1; i + 1 < count; ++i) write_byte(offset + i, 0xFF);
  write_byte(offset + count - 1, last_mask);
}

}  // namespace kvo
