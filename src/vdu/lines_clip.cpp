#include "vdu/lines_clip.h"

namespace kvo {

namespace {

constexpr int kHalvings = 15;
constexpr int kSearchDepth = 16;

// Each coordinate floor((a + b) / 2), computed on 17 bits.
DevicePoint midpoint(DevicePoint a, DevicePoint b) {
  return {uint16_t((uint32_t(a.x) + b.x) >> 1), uint16_t((uint32_t(a.y) + b.y) >> 1)};
}

struct Search {
  bool found;
  DevicePoint at;  // the point found, or where the search ended
};

// Looks for an inside point of the segment p..q by halving, depth levels
// deep; a half beyond one edge of the window is given up at once.
Search find_inside(const GraphicsWindow& w, DevicePoint p, DevicePoint q, int depth) {
  if (depth == 0) return {false, p};
  const uint8_t code = w.outcode(p);
  if (code == 0) return {true, p};
  if ((code & w.outcode(q)) != 0) return {false, p};
  const Search nearer_q = find_inside(w, midpoint(p, q), q, depth - 1);
  if (nearer_q.found) return nearer_q;
  return find_inside(w, nearer_q.at, p, depth - 1);
}

}  // namespace

DevicePoint bisect_to_window(const GraphicsWindow& w, DevicePoint inside, DevicePoint outside) {
  for (int i = 0; i < kHalvings; ++i) {
    const DevicePoint m = midpoint(inside, outside);
    if (w.contains(m)) {
      inside = m;
    } else {
      outside = m;
    }
  }
  return inside;
}

ClippedLine clip_line(const GraphicsWindow& w, DevicePoint from, DevicePoint to) {
  const bool from_inside = w.contains(from);
  const bool to_inside = w.contains(to);
  if (from_inside && to_inside) return {true, from, to};
  if (from_inside) return {true, from, bisect_to_window(w, from, to)};
  if (to_inside) return {true, bisect_to_window(w, to, from), to};
  const Search c = find_inside(w, from, to, kSearchDepth);
  if (!c.found) return {};
  const DevicePoint new_end = bisect_to_window(w, c.at, to);
  return {true, bisect_to_window(w, new_end, from), new_end};
}

}  // namespace kvo
