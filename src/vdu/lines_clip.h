// Clipping a line to the graphics window by halving: the ends found are
// the inside points nearest the boundary that repeated halving reaches.
#pragma once

#include "vdu/graphics_state.h"

namespace kvo {

struct ClippedLine {
  bool visible = false;
  DevicePoint from;  // the clipped previous point
  DevicePoint to;    // the clipped new point
};

// The part of the segment from `from` to `to` inside the window.
ClippedLine clip_line(const GraphicsWindow& w, DevicePoint from, DevicePoint to);

// With `inside` in the window and `outside` not: the last inside point of
// fifteen halvings between them.
DevicePoint bisect_to_window(const GraphicsWindow& w, DevicePoint inside, DevicePoint outside);

}  // namespace kvo
