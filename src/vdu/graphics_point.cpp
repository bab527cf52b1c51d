/*
 * Finds the colour at a logical point by converting it with the current origin, rejecting it if it
 * falls outside the window, and reading the display page at the zero-based column and row.
 */
#include "vdu/graphics_point.h"

#include "vdu/colours.h"
#include "vdu/graphics_coordinates.h"
#include "vdu/graphics_state.h"
#include "vdu/vdu_state.h"

namespace kvo {

int32_t point_colour(Interpreter& in, uint16_t x, uint16_t y) {
  const VduState vdu(in);
  const GraphicsState g(in);
  const GraphicsGeometry geometry = graphics_geometry(vdu.mode_class());
  const DevicePoint p = absolute_point(geometry, g.origin_x(), g.origin_y(), x, y);
  if (!g.window().contains(p)) return -1;
  uint16_t column = uint16_t(p.x - kDeviceOrigin);
  const uint16_t row = uint16_t(p.y - kDeviceOrigin);
  // Device x 0x8005 is column 5 in half pixels, which is pixel 2.
  if (geometry.half_pixels) column >>= 1;
  const uint8_t colour = in.pc.video.read_pixel(vdu.display_page(), column, row);
  return geometry.half_pixels ? swap_red_green(colour & 3) : colour;
}

}  // namespace kvo
