// The VDU fixture with helpers for the graphics codes: PLOT and friends as
// byte sequences, and pixels read back from the video adapter.
#pragma once

#include <gtest/gtest.h>

#include "vdu/graphics_state.h"
#include "vdu/vdu_fixture.h"

namespace kvo::test {

class GraphicsTest : public VduTest {
 protected:
  void mode(int n) { send({22, n}); }
  void plot(int k, int x, int y) { send({25, k, x & 255, (x >> 8) & 255, y & 255, (y >> 8) & 255}); }
  void move(int x, int y) { plot(4, x, y); }
  void draw(int x, int y) { plot(5, x, y); }
  void gcol(int k, int c) { send({18, k, c}); }
  void origin(int x, int y) { send({29, x & 255, (x >> 8) & 255, y & 255, (y >> 8) & 255}); }
  void window(int l, int b, int r, int t) {
    send({24, l & 255, (l >> 8) & 255, b & 255, (b >> 8) & 255, r & 255, (r >> 8) & 255, t & 255, (t >> 8) & 255});
  }

  uint8_t pixel(unsigned x, unsigned y) const { return pc.video.read_pixel(0, uint16_t(x), uint16_t(y)); }
  // Pixels of the screen whose value is not 0.
  unsigned lit_pixels() const {
    unsigned n = 0;
    for (unsigned y = 0; y < pc.video.mode().height; ++y) {
      for (unsigned x = 0; x < pc.video.mode().width; ++x) n += pixel(x, y) != 0;
    }
    return n;
  }

  GraphicsState graphics() const { return GraphicsState(in); }
  DevicePoint cursor_point() const { return graphics().cursor(); }
};

}  // namespace kvo::test
