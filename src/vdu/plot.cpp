/*
 * Turns a PLOT code and its coordinates into a device point, shifts the stored points along and
 * hands the drawing to the routine for the code's range. plot stores the action and the points in
 * GraphicsState first; draw then reads the action back from there for lines and points, and takes
 * the coordinates from a PointHistory.
 */
#include "vdu/plot.h"

#include "vdu/graphics_coordinates.h"
#include "vdu/lines.h"
#include "vdu/plot_fill_hooks.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kAbsolute = 4;
constexpr PlotAction kNoChange = {0, 0};
constexpr PlotAction kInvert = {0xFF, 0};

PlotAction action_for(const VduState& vdu, uint8_t k) {
  switch (k & 3) {
    case 1: return foreground_action(vdu);
    case 2: return kInvert;
    case 3: return background_action(vdu);
    default: return kNoChange;
  }
}

void draw(Interpreter& in, uint8_t k, const PointHistory& points, bool half_pixels) {
  if (k < 64) {
    // Action 0 leaves the pixels as they are, so the line is skipped before a Plotter is made.
    if ((k & 3) == 0) return;
    Plotter plotter(in, GraphicsState(in).plot_action());
    draw_line(plotter, k, half_pixels, points.previous, points.current);
  } else if (k < 72) {
    Plotter plotter(in, GraphicsState(in).plot_action());
    plotter.plot_point(points.current);
  } else if (k < 80 || (k >= 88 && k < 96) || (k >= 104 && k < 112) || (k >= 120 && k < 128)) {
    plot_row_fill(in, k, points);
  } else if (k < 88) {
    plot_triangle(in, k, points);
  } else if (k < 104) {
    // The row fill test above has already taken 88 to 95, so only 96 to 103 get here.
    plot_rectangle(in, k, points);
  } else if (k < 120) {
    plot_parallelogram(in, k, points);
  } else if (k < 144) {
    plot_flood_fill(in, k, points);
  } else if (k < 160) {
    plot_circle(in, k, points);
  }
  // 160 to 255 only move the point history.
}

}  // namespace

void plot(Interpreter& in, uint8_t k, uint16_t x, uint16_t y) {
  const VduState vdu(in);
  if (!vdu.graphics_mode()) return;
  GraphicsState g(in);
  const GraphicsGeometry geometry = graphics_geometry(vdu.mode_class());
  const DevicePoint cursor = g.cursor();
  const DevicePoint point = (k & kAbsolute) ? absolute_point(geometry, g.origin_x(), g.origin_y(), x, y)
                                            : relative_point(geometry, cursor, x, y);
  g.set_plot_action(action_for(vdu, k));
  // Built before the setters run: after set_previous, g.previous() would return the cursor and the
  // oldest point would be lost.
  const PointHistory points{g.previous(), cursor, point};
  g.set_previous(cursor);
  g.set_cursor(point);
  draw(in, k, points, geometry.half_pixels);
}

}  // namespace kvo
