// Row scans for colour boundaries and the row fills built on them; the
// flood fills use the same steps for their runs and searches.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "vdu/graphics_state.h"

namespace kvo {

// The four kinds of row fill, by k AND &F8.
enum class RowFillKind : uint8_t {
  kThroughBackground = 72,  // both ways while the background colour lasts
  kRightToBackground = 88,  // from x right until the background colour
  kBetweenForeground = 104, // both ways until the foreground colour
  kRightThroughForeground = 120,  // from x right while the foreground lasts
};

// The row fill at p: sets previous_point y to p.y; when p is inside the
// window, sets previous_point x and graphics_cursor x to the run's ends and
// writes the run with `action` (nothing for the no-change pair). Returns
// whether p was inside the window.
bool row_fill(Interpreter& in, RowFillKind kind, DevicePoint p, PlotAction action);

// Whether the pixel at p (inside the window) would end a both-ways fill of
// this kind (kThroughBackground or kBetweenForeground): it is not the
// background colour, or it is the foreground colour.
bool stops_row_fill(const Interpreter& in, RowFillKind kind, DevicePoint p);

// One device pixel in x: two half-pixel units in the four-colour class.
uint16_t pixel_step(const Interpreter& in);

}  // namespace kvo
