// The PLOT codes from 72 to 159 (row fills, triangles, rectangles,
// parallelograms, flood fills and circles) arrive here with the plot
// action already in plot_action and the point history shifted. Each
// works in device coordinates and writes through the Plotter, so the
// graphics window and the plot action apply. Only the flood fills raise
// errors ("No room" when the machine stack runs out).
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "vdu/graphics_state.h"

namespace kvo {

// The last three points visited: `current` is the graphics cursor.
struct PointHistory {
  DevicePoint before_previous;
  DevicePoint previous;
  DevicePoint current;
};

void plot_row_fill(Interpreter& in, uint8_t k, const PointHistory& points);      // 72-79, 88-95, 104-111, 120-127
void plot_triangle(Interpreter& in, uint8_t k, const PointHistory& points);      // 80-87
void plot_rectangle(Interpreter& in, uint8_t k, const PointHistory& points);     // 96-103
void plot_parallelogram(Interpreter& in, uint8_t k, const PointHistory& points); // 112-119
void plot_flood_fill(Interpreter& in, uint8_t k, const PointHistory& points);    // 128-143
void plot_circle(Interpreter& in, uint8_t k, const PointHistory& points);        // 144-159

}  // namespace kvo
