// Horizontal spans: clipping to the window and the whole-pixel edge masks.
#include "vdu/graphics_fixture.h"
#include "vdu/plot_pixels.h"

namespace kvo::test {
namespace {

using GraphicsSpans = GraphicsTest;

TEST_F(GraphicsSpans, SpansCoverThePixelsHoldingBothEnds) {
  const struct {
    int mode;
    uint16_t x1, x2;   // device columns without the offset
    unsigned first, last;  // pixels expected
  } cases[] = {
      {0, 3, 3, 3, 3},   {0, 3, 20, 3, 20},   {0, 0, 639, 0, 639}, {9, 7, 8, 7, 8},
      {1, 5, 4, 2, 2},   // half-pixel units 5 and 4 share pixel 2
      {1, 3, 20, 1, 10}, {8, 600, 900, 600, 639},
  };
  for (const auto& c : cases) {
    mode(c.mode);
    {
      Plotter p(in, {0, 0xFF});
      p.fill_span(uint16_t(0x8000 + c.x1), uint16_t(0x8000 + c.x2), 0x8005);
    }
    const unsigned count = c.last - c.first + 1;
    EXPECT_EQ(lit_pixels(), count) << c.mode << ": " << c.x1 << " " << c.x2;
    EXPECT_NE(pixel(c.first, 5), 0) << c.mode << ": " << c.x1 << " " << c.x2;
    EXPECT_NE(pixel(c.last, 5), 0) << c.mode << ": " << c.x1 << " " << c.x2;
  }
}

TEST_F(GraphicsSpans, SpansOutsideTheWindowOrReversedWriteNothing) {
  mode(0);
  window(100, 100, 1000, 700);  // pixels 50 to 500, rows 25 to 174
  Plotter p(in, {0, 0xFF});
  p.fill_span(0x8000 + 10, 0x8000 + 40, 0x8050);
  p.fill_span(0x8000 + 510, 0x8000 + 600, 0x8050);
  p.fill_span(0x8000 + 60, 0x8000 + 70, 0x8000 + 10);
  p.fill_span(0x8000 + 60, 0x8000 + 70, 0x8000 + 180);
  p.fill_span(0x8000 + 70, 0x8000 + 60, 0x8050);
  EXPECT_EQ(lit_pixels(), 0u);
  p.fill_span(0x8000, 0xFFFF, 0x8050);
  EXPECT_EQ(lit_pixels(), 451u);
}

}  // namespace
}  // namespace kvo::test
