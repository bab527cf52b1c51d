// Circle outlines and filled circles about the previous point, drawn by
// the midpoint method with eight-way symmetry about the top-left corner of
// the centre pixel; rows are halved in the tall-pixel classes.
#include <cstdlib>

#include "vdu/plot_fill_hooks.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

enum class Shape : uint8_t { kSquare, kHalfPixels, kTallRows };

Shape shape_of(uint8_t mode_class) {
  if (mode_class == 2) return Shape::kHalfPixels;
  if (mode_class == 3 || mode_class == 5 || mode_class == 7) return Shape::kTallRows;
  return Shape::kSquare;
}

// Digit-pair integer square root.
uint32_t square_root(uint32_t n) {
  // Gives the root rounded down: for 6, bit 4 leaves n = 2 and root = 4, then bit 1 does not fit
  // and root halves to 2.
  uint32_t root = 0;
  uint32_t bit = 1u << 30;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

struct Circle {
  Plotter& plotter;
  DevicePoint centre;
  Shape shape;

  // Rows below (v >= 0) or above (v < 0) the centre in the tall classes.
  static int32_t tall_row(int32_t v) { return v >> 1; }

  void point(int32_t h, int32_t v) {
    if (shape == Shape::kHalfPixels) h *= 2;
    // The shift rounds down, so offsets 0 and 1 share row 0 and their mirrors -1 and -2 share row
    // -1.
    if (shape == Shape::kTallRows) v = tall_row(v);
    plotter.plot_point({uint16_t(centre.x + h), uint16_t(centre.y + v)});
  }
  // Rows at offsets u and -u-1 with half-width h.
  void rows(int32_t u, int32_t h) {
    // Offsets 2 and 3 both land on row 1, so only the even one draws; the odd one would fill the
    // row again.
    if (shape == Shape::kTallRows && (u & 1)) return;
    if (shape == Shape::kHalfPixels) h *= 2;
    for (const int32_t v : {u, -u - 1}) {
      const int32_t row = shape == Shape::kTallRows ? tall_row(v) : v;
      plotter.fill_span(uint16_t(centre.x - h - 1), uint16_t(centre.x + h), uint16_t(centre.y + row));
    }
  }
};

uint16_t circle_radius(DevicePoint centre, DevicePoint on, Shape shape) {
  const uint32_t ax = uint32_t(std::abs(int32_t(int16_t(uint16_t(on.x - centre.x)))));
  uint32_t ay = uint32_t(std::abs(int32_t(int16_t(uint16_t(on.y - centre.y)))));
  if (shape != Shape::kSquare) ay *= 2;
  // Dividing by 4 before the root and doubling after it makes r even here: ax = 3 and ay = 4 give
  // 25 / 4 = 6, root 2, r = 4.
  uint32_t r = 2 * square_root((ax * ax + ay * ay) / 4);
  if (shape == Shape::kHalfPixels) r /= 2;
  return uint16_t(r);
}

}  // namespace

void plot_circle(Interpreter& in, uint8_t k, const PointHistory& points) {
  const Shape shape = shape_of(VduState(in).mode_class());
  const int32_t r = circle_radius(points.previous, points.current, shape);
  Plotter plotter(in, GraphicsState(in).plot_action());
  Circle c{plotter, points.previous, shape};
  const bool filled = k >= 152;
  int16_t d = int16_t(3 - 2 * r);
  int32_t x = 0;
  int32_t y = r;
  bool y_decreased = false;
  while (x < y) {
    if (filled) {
      c.rows(x, y);
      // Row y waits until y is about to drop, when x is widest for it. With r = 4 and square
      // pixels, offsets 0, 1, 4, 2 and finally 3 are filled once each.
      if (d >= 0) c.rows(y, x);
    } else {
      // With x odd and y unchanged, these four points would repeat the pixels plotted for x - 1;
      // once y has dropped, their columns are new.
      const bool skip_first = shape == Shape::kTallRows && x != 0 && (x & 1) && !y_decreased;
      if (!skip_first) {
        c.point(y, x);
        c.point(-y - 1, x);
        c.point(-y - 1, -x - 1);
        c.point(y, -x - 1);
      }
      c.point(-x - 1, y);
      c.point(-x - 1, -y - 1);
      c.point(x, -y - 1);
      c.point(x, y);
    }
    y_decreased = d >= 0;
    if (d < 0) {
      d = int16_t(d + 4 * x + 6);
    } else {
      d = int16_t(d + 4 * (x - y) + 10);
      --y;
    }
    ++x;
  }
  // Either x has passed y and the outline is complete, or they met and the diagonal is left, where
  // swapping x and y would only repeat points. Radius 0 comes straight here.
  if (x != y) return;
  if (filled) {
    c.rows(x, x);
  } else {
    c.point(x, x);
    c.point(x, -x - 1);
    c.point(-x - 1, -x - 1);
    c.point(-x - 1, x);
  }
}

}  // namespace kvo
