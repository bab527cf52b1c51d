// Filled rectangles: the rows between the previous point and the new one.
#include <algorithm>

#include "vdu/plot_fill_hooks.h"
#include "vdu/plot_pixels.h"

namespace kvo {

void plot_rectangle(Interpreter& in, uint8_t, const PointHistory& points) {
  const auto [x1, x2] = std::minmax(points.previous.x, points.current.x);
  const auto [y1, y2] = std::minmax(points.previous.y, points.current.y);
  Plotter plotter(in, GraphicsState(in).plot_action());
  // Rows outside the window are dropped at once, so a huge rectangle costs
  // no more than the window.
  const uint32_t top = std::max<uint32_t>(y1, plotter.window().top);
  const uint32_t bottom = std::min<uint32_t>(y2, plotter.window().bottom);
  for (uint32_t y = top; y <= bottom; ++y) plotter.fill_span(x1, x2, uint16_t(y));
}

}  // namespace kvo
