// The graphics state in the workspace: the plot action in force, the
// origin, the graphics cursor with the point visited before it, and the
// graphics window. Points inside the driver are device coordinates: 16-bit
// unsigned, &8000 + column and &8000 + row (row 0 at the top); in the
// 320-pixel four-colour class a column counts half pixels.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "core/memory_fields.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace graphics_ws {
constexpr uint16_t kPlotXorMask = 0x032A;  // shared with the exec parameter block
constexpr uint16_t kPlotOrMask = 0x032B;
constexpr uint16_t kOriginX = 0x0350;
constexpr uint16_t kOriginY = 0x0352;
constexpr uint16_t kCursorX = 0x0354;
constexpr uint16_t kCursorY = 0x0356;
constexpr uint16_t kPreviousX = 0x0358;
constexpr uint16_t kPreviousY = 0x035A;
constexpr uint16_t kWindowLeft = 0x035C;
constexpr uint16_t kWindowTop = 0x035E;
constexpr uint16_t kWindowRight = 0x0360;
constexpr uint16_t kWindowBottom = 0x0362;
}  // namespace graphics_ws

constexpr uint16_t kDeviceOrigin = 0x8000;

struct DevicePoint {
  uint16_t x = kDeviceOrigin;
  uint16_t y = kDeviceOrigin;
};

// A plot action folded into two masks: new = (old OR or) XOR xor, on the
// pixels being written.
struct PlotAction {
  uint8_t xor_mask = 0;
  uint8_t or_mask = 0;
};

// The graphics window, all four edges inclusive.
struct GraphicsWindow {
  uint16_t left = kDeviceOrigin;
  uint16_t top = kDeviceOrigin;
  uint16_t right = kDeviceOrigin;
  uint16_t bottom = kDeviceOrigin;

  // Bit 3 above, bit 2 below, bit 1 left, bit 0 right; 0 inside.
  uint8_t outcode(DevicePoint p) const {
    return uint8_t((p.y < top) << 3 | (p.y > bottom) << 2 | (p.x < left) << 1 | (p.x > right));
  }
  bool contains(DevicePoint p) const { return outcode(p) == 0; }
};

class GraphicsState {
 public:
  explicit GraphicsState(BasicMemory mem) : m_(mem) {}
  explicit GraphicsState(const Interpreter& in) : m_(in.mem) {}

  KVO_WORD_FIELD(origin_x, graphics_ws::kOriginX)
  KVO_WORD_FIELD(origin_y, graphics_ws::kOriginY)

  PlotAction plot_action() const { return {m_.byte(graphics_ws::kPlotXorMask), m_.byte(graphics_ws::kPlotOrMask)}; }
  void set_plot_action(PlotAction a) {
    m_.set_byte(graphics_ws::kPlotXorMask, a.xor_mask);
    m_.set_byte(graphics_ws::kPlotOrMask, a.or_mask);
  }

  DevicePoint cursor() const { return point(graphics_ws::kCursorX); }
  void set_cursor(DevicePoint p) { set_point(graphics_ws::kCursorX, p); }
  DevicePoint previous() const { return point(graphics_ws::kPreviousX); }
  void set_previous(DevicePoint p) { set_point(graphics_ws::kPreviousX, p); }

  GraphicsWindow window() const {
    return {m_.word(graphics_ws::kWindowLeft), m_.word(graphics_ws::kWindowTop), m_.word(graphics_ws::kWindowRight),
            m_.word(graphics_ws::kWindowBottom)};
  }
  void set_window(const GraphicsWindow& w) {
    m_.set_word(graphics_ws::kWindowLeft, w.left);
    m_.set_word(graphics_ws::kWindowTop, w.top);
    m_.set_word(graphics_ws::kWindowRight, w.right);
    m_.set_word(graphics_ws::kWindowBottom, w.bottom);
  }

 private:
  DevicePoint point(uint16_t at) const { return {m_.word(at), m_.word(uint16_t(at + 2))}; }
  void set_point(uint16_t at, DevicePoint p) {
    m_.set_word(at, p.x);
    m_.set_word(uint16_t(at + 2), p.y);
  }

  BasicMemory m_;
};

// The plot action pairs GCOL stored for the foreground and background.
inline PlotAction foreground_action(const VduState& vdu) { return {vdu.fg_xor_mask(), vdu.fg_or_mask()}; }
inline PlotAction background_action(const VduState& vdu) { return {vdu.bg_xor_mask(), vdu.bg_or_mask()}; }

}  // namespace kvo
