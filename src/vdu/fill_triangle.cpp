// Filled triangles and parallelograms: two (or three) edges stepped down
// from the top corner in 16.16 fixed point, each row through fill_span.
#include <algorithm>
#include <utility>

#include "vdu/plot_fill_hooks.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

// |dx| * 65536 / rows, negated for a negative dx (16-bit signed).
int32_t edge_slope(uint16_t from_x, uint16_t to_x, int32_t rows) {
  if (rows == 0) rows = 1;
  const int32_t dx = int16_t(uint16_t(to_x - from_x));
  const uint32_t magnitude = (uint32_t(dx < 0 ? -dx : dx) << 16) / uint32_t(rows);
  return dx < 0 ? -int32_t(magnitude) : int32_t(magnitude);
}

struct Edge {
  uint32_t x;  // 16.16
  int32_t slope;
  void step() { x += uint32_t(slope); }
  uint16_t column() const { return uint16_t(x >> 16); }
};

struct Filler {
  Plotter& plotter;
  Edge* left;
  Edge* right;
  // Rows from `row` while below `end`, stepping both edges; returns the row reached.
  int32_t rows(int32_t row, int32_t end) {
    // Rows past the window's bottom draw nothing: stop stepping there.
    const int32_t limit = std::min<int32_t>(end, int32_t(plotter.window().bottom) + 1);
    for (; row < limit; ++row) {
      plotter.fill_span(left->column(), right->column(), uint16_t(row));
      left->step();
      right->step();
    }
    if (row < end) {
      // Catch the edges up to where they would be.
      const int32_t skipped = end - row;
      left->x += uint32_t(left->slope) * uint32_t(skipped);
      right->x += uint32_t(right->slope) * uint32_t(skipped);
      row = end;
    }
    return row;
  }
};

void fill_triangle(Interpreter& in, DevicePoint p0, DevicePoint p1, DevicePoint p2, bool parallelogram) {
  if (parallelogram) {
    const DevicePoint d{uint16_t(p0.x + p2.x - p1.x), uint16_t(p0.y + p2.y - p1.y)};
    if (p0.y < p1.y) {
      (p2.y <= p1.y ? p1 : p2) = d;
    } else if (p2.y <= p1.y) {
      p0 = d;
    }
  }
  if (p1.y <= p0.y) std::swap(p0, p1);
  if (p2.y <= p0.y) std::swap(p0, p2);
  if (p1.y <= p2.y) std::swap(p1, p2);
  const DevicePoint t = p0, m = p2, b = p1;
  const int32_t s_tm = edge_slope(t.x, m.x, m.y - t.y);
  const int32_t s_tb = edge_slope(t.x, b.x, b.y - t.y);
  const int32_t s3 = parallelogram ? s_tb : edge_slope(m.x, b.x, b.y - m.y);

  // An edge starts half way across its pixel: the fraction one half, or in
  // the four-colour class the odd half-pixel unit. A flat top's second
  // corner starts the same way, so the corners' order does not matter.
  const bool half_pixels = VduState(in).mode_class() == 2;
  const auto edge_start = [half_pixels](uint16_t x) {
    return half_pixels ? uint32_t(x | 1) << 16 : (uint32_t(x) << 16) | 0x8000;
  };
  Edge tm{edge_start(t.x), s_tm};
  Edge tb{edge_start(t.x), s_tb};
  bool tm_is_left;
  if (m.y != t.y) {
    tm_is_left = s_tb >= s_tm;
  } else {
    tm_is_left = !(m.x > t.x);
    tm.x = edge_start(m.x);
  }
  Plotter plotter(in, GraphicsState(in).plot_action());
  Filler f{plotter, tm_is_left ? &tm : &tb, tm_is_left ? &tb : &tm};
  int32_t row = f.rows(t.y, m.y);
  const int32_t kept = tm.slope;
  tm.slope = s3;
  row = f.rows(row, b.y);
  if (parallelogram) {
    tb.slope = kept;
    row = f.rows(row, int32_t(b.y) + (m.y - t.y));
  }
  if (row <= 0xFFFF) plotter.fill_span(f.left->column(), f.right->column(), uint16_t(row));
}

}  // namespace

void plot_triangle(Interpreter& in, uint8_t, const PointHistory& points) {
  fill_triangle(in, points.before_previous, points.previous, points.current, false);
}

void plot_parallelogram(Interpreter& in, uint8_t, const PointHistory& points) {
  fill_triangle(in, points.before_previous, points.previous, points.current, true);
}

}  // namespace kvo
