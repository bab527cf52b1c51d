// Logical coordinates (signed, (0, 0) at the bottom left, 1280 units
// across) to device coordinates, per mode class.
#pragma once

#include <cstdint>

#include "vdu/graphics_state.h"

namespace kvo {

// What the conversion needs to know about a mode class.
struct GraphicsGeometry {
  uint8_t x_shift;      // logical units to device x: 2 in class 4, else 1
  uint8_t y_shift;      // logical units to rows: 1 in the 480-line classes, else 2
  uint16_t rows;        // pixel rows: 200, 350 or 480
  bool half_pixels;     // class 2: device x counts half pixels

  uint16_t last_column() const { return uint16_t(kDeviceOrigin + (1279 >> x_shift)); }
  uint16_t bottom_row() const { return uint16_t(kDeviceOrigin + rows - 1); }
};

GraphicsGeometry graphics_geometry(uint8_t mode_class);

// A logical point plus the origin, to device coordinates.
DevicePoint absolute_point(const GraphicsGeometry& g, uint16_t origin_x, uint16_t origin_y, uint16_t x, uint16_t y);
// An offset scaled on its own (arithmetic shifts) and added to the cursor.
DevicePoint relative_point(const GraphicsGeometry& g, DevicePoint cursor, uint16_t x, uint16_t y);

// The whole screen as a graphics window.
GraphicsWindow full_screen_window(const GraphicsGeometry& g);

}  // namespace kvo
