/*
 * Maps logical points to device points with shifts and an offset, flipping y because device rows
 * count downwards. Results wrap at 16 bits and are not clipped here.
 */
#include "vdu/graphics_coordinates.h"

namespace kvo {

namespace {
// Arithmetic shift of a 16-bit signed value.
int shifted(uint16_t v, unsigned n) { return int16_t(v) >> n; }
}  // namespace

GraphicsGeometry graphics_geometry(uint8_t mode_class) {
  const uint16_t rows = mode_class >= 8 ? 480 : mode_class >= 6 ? 350 : 200;
  return {uint8_t(mode_class == 4 ? 2 : 1), uint8_t(mode_class >= 8 ? 1 : 2), rows, mode_class == 2};
}

DevicePoint absolute_point(const GraphicsGeometry& g, uint16_t origin_x, uint16_t origin_y, uint16_t x, uint16_t y) {
  const uint16_t lx = uint16_t(x + origin_x);
  const uint16_t ly = uint16_t(y + origin_y);
  // With x_shift 1, y_shift 2, 200 rows and a zero origin, (640, 512) becomes column 320, row 199
  // - 128 = 71.
  return {uint16_t(kDeviceOrigin + shifted(lx, g.x_shift)),
          uint16_t(kDeviceOrigin + (g.rows - 1) - shifted(ly, g.y_shift))};
}

DevicePoint relative_point(const GraphicsGeometry& g, DevicePoint cursor, uint16_t x, uint16_t y) {
  // The shifts round down, so an x offset of -1 moves one device unit left while +1 moves none.
  return {uint16_t(cursor.x + shifted(x, g.x_shift)), uint16_t(cursor.y - shifted(y, g.y_shift))};
}

GraphicsWindow full_screen_window(const GraphicsGeometry& g) {
  return {kDeviceOrigin, kDeviceOrigin, g.last_column(), g.bottom_row()};
}

}  // namespace kvo
