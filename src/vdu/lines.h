// Lines of PLOT 0 to 63: solid, dotted, dashed or dash-dot, with or
// without the last point, clipped to the graphics window.
#pragma once

#include <cstdint>

#include "vdu/plot_pixels.h"

namespace kvo {

// The line from `from` (the previous point) to `to` (the new point) in the
// style of PLOT code k (k AND &38), drawn with the plotter's action.
void draw_line(Plotter& plot, uint8_t k, bool half_pixels, DevicePoint from, DevicePoint to);

}  // namespace kvo
