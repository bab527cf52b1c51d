#include "vdu/lines.h"

#include <array>

#include "vdu/lines_clip.h"

namespace kvo {

namespace {

constexpr uint8_t kDotted = 16;
constexpr uint8_t kDashed = 32;
constexpr uint8_t kOmitLastPoint = 8;

// Indexed by 4 x reversed + 2 x (k AND 32) + (k AND 16): the reversed
// patterns are bit-reversed so that the dots fall where they would when
// drawing from the previous point.
constexpr std::array<uint8_t, 8> kLinePatterns = {0xFF, 0xAA, 0xEE, 0xE4, 0xFF, 0x55, 0x77, 0x27};

uint8_t line_pattern(uint8_t k, bool reversed) {
  return kLinePatterns[(reversed ? 4u : 0u) + ((k & kDashed) ? 2u : 0u) + ((k & kDotted) ? 1u : 0u)];
}

// Walks major + 1 points from the start: a 16-bit accumulator starting at
// &8000 gains the slope at every step and carries into a minor-axis step.
void walk_line(Plotter& plot, DevicePoint at, uint16_t dx, uint16_t dy, bool up, int x_unit, uint8_t pattern) {
  const bool steep = dx < dy;
  const uint32_t major = steep ? dy : dx;
  const uint32_t minor = steep ? dx : dy;
  const uint32_t slope = major == minor ? 0xFFFF : (minor << 16) / major;
  const uint16_t x_step = uint16_t(x_unit);
  const uint16_t y_step = up ? uint16_t(0xFFFF) : uint16_t(1);
  uint32_t accumulator = 0x8000;
  for (uint32_t i = 0;; ++i) {
    if (pattern & (0x80 >> (i & 7))) plot.plot_unchecked(at);
    if (i == major) break;
    accumulator += slope;
    const bool carry = accumulator > 0xFFFF;
    accumulator &= 0xFFFF;
    if (carry) {
      if (steep) {
        at.x = uint16_t(at.x + x_step);
      } else {
        at.y = uint16_t(at.y + y_step);
      }
    }
    if (steep) {
      at.y = uint16_t(at.y + y_step);
    } else {
      at.x = uint16_t(at.x + x_step);
    }
  }
}

}  // namespace

void draw_line(Plotter& plot, uint8_t k, bool half_pixels, DevicePoint from, DevicePoint to) {
  const ClippedLine line = clip_line(plot.window(), from, to);
  if (!line.visible) return;
  // Drawn from the left end; drawn from the new point, the line is reversed.
  const bool reversed = line.to.x < line.from.x;
  const DevicePoint start = reversed ? line.to : line.from;
  const DevicePoint end = reversed ? line.from : line.to;
  uint16_t dx = uint16_t(end.x - start.x);
  if (half_pixels) dx >>= 1;
  const bool up = end.y < start.y;
  const uint16_t dy = up ? uint16_t(start.y - end.y) : uint16_t(end.y - start.y);
  walk_line(plot, start, dx, dy, up, half_pixels ? 2 : 1, line_pattern(k, reversed));
  // The new point once more: with exclusive-or or invert that takes back
  // the last point, so the corners of joined lines are changed only once.
  if (k & kOmitLastPoint) plot.plot_point(to);
}

}  // namespace kvo
