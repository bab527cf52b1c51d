// Writing pixels of display memory with a plot action: single points and
// horizontal spans inside the graphics window. The bytes are changed as the
// adapter changes them: in the two-bank modes the byte itself, in the
// bit-plane modes through the map mask and the OR / exclusive-or functions,
// so machine code sees the registers as the drawing leaves them (function
// replace, map mask &0F, once the Plotter is gone).
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "pc/video/video_adapter.h"
#include "vdu/graphics_state.h"

namespace kvo {

class Plotter {
 public:
  // Draws with `action` inside the graphics window in force, for the
  // memory layout of the current mode class (a graphics class).
  Plotter(Interpreter& in, PlotAction action);
  ~Plotter();
  Plotter(const Plotter&) = delete;
  Plotter& operator=(const Plotter&) = delete;

  const GraphicsWindow& window() const { return window_; }

  // plot_point: the pixel at p when it is inside the window.
  void plot_point(DevicePoint p) {
    if (window_.contains(p)) plot_unchecked(p);
  }
  // The pixel at p, which the caller knows is inside the window.
  void plot_unchecked(DevicePoint p);
  // fill_span: the pixels of row y from the one holding x1 to the one
  // holding x2, clipped to the window, written byte by byte with edge masks.
  void fill_span(uint16_t x1, uint16_t x2, uint16_t y);

 private:
  enum class Layout : uint8_t { kTwoBitBanked, kOneBitBanked, kPlanes };

  uint32_t byte_offset(uint16_t x, uint16_t y) const;
  uint8_t pixel_mask(uint16_t x) const;
  bool row_in_display_memory(uint16_t y) const;
  void write_byte(uint32_t offset, uint8_t mask);
  void select_planes(uint8_t planes, uint8_t function);
  void write_latched(uint32_t offset, uint8_t mask);
  // count >= 2 bytes from offset in the planes selected.
  void write_run(uint32_t offset, unsigned count, uint8_t first_mask, uint8_t last_mask);

  VideoAdapter& video_;
  PlotAction action_;
  GraphicsWindow window_;
  Layout layout_;
  uint8_t bytes_per_row_;
};

}  // namespace kvo
