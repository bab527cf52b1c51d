// The graphics state: colours and actions, coordinates, origin, window,
// the point history, CLG and POINT.
#include <vector>

#include "core/workspace.h"
#include "vdu/graphics_fixture.h"
#include "vdu/graphics_point.h"

namespace kvo::test {
namespace {

using GraphicsState_ = GraphicsTest;

// Read together, the masks act as (screen OR or_mask) XOR xor_mask. For pattern &AA, action 0
// gives (m | &FF) ^ &55 = &AA whatever was there, action 1 gives m | &AA, and action 3 has an
// empty OR mask so that only the XOR is left. Action 2 with pattern &55 uses &AA twice, which
// comes to m & &55. Actions 5 and 200 both invert every bit and ignore the colour.
TEST_F(GraphicsState_, GcolGivesPatternsAndActionPairsPerClass) {
  const struct {
    int mode, k, c;
    uint8_t pattern, xor_mask, or_mask;
  } cases[] = {
      {1, 0, 1, 0xAA, 0x55, 0xFF},  // physical colour 2
      {1, 0, 2, 0x55, 0xAA, 0xFF},  {1, 3, 3, 0xFF, 0xFF, 0x00}, {1, 1, 1, 0xAA, 0x00, 0xAA},
      {1, 2, 2, 0x55, 0xAA, 0xAA},  {0, 0, 3, 0xFF, 0x00, 0xFF}, {0, 0, 2, 0x00, 0xFF, 0xFF},
      {8, 0, 9, 0x09, 0xF6, 0xFF},  {8, 5, 1, 0x01, 0xFF, 0x00}, {8, 200, 1, 0x01, 0xFF, 0x00},
  };
  for (const auto& c : cases) {
    mode(c.mode);
    gcol(c.k, c.c);
    EXPECT_EQ(vdu.fg_pattern(), c.pattern) << c.mode << ":" << c.k << "," << c.c;
    EXPECT_EQ(vdu.fg_xor_mask(), c.xor_mask) << c.mode << ":" << c.k << "," << c.c;
    EXPECT_EQ(vdu.fg_or_mask(), c.or_mask) << c.mode << ":" << c.k << "," << c.c;
    // The background takes the same pair; the 16-colour classes keep bit 7
    // of the colour in the pattern, so only the others compare equal.
    gcol(c.k, c.c + 128);
    if (c.mode < 8) {
      EXPECT_EQ(vdu.bg_xor_mask(), c.xor_mask) << c.mode << ":" << c.k << "," << c.c;
      EXPECT_EQ(vdu.bg_or_mask(), c.or_mask) << c.mode << ":" << c.k << "," << c.c;
    }
    // Adding 128 selects the background, so the foreground pattern set by the first gcol must
    // survive the second.
    EXPECT_EQ(vdu.fg_pattern(), c.pattern);
  }
}

TEST_F(GraphicsState_, TextModesKeepTheGraphicsColours) {
  mode(3);
  // Read after the mode change, since entering a mode may itself set the masks.
  const uint8_t before = vdu.fg_xor_mask();
  gcol(3, 5);
  EXPECT_EQ(vdu.fg_xor_mask(), before);
}

// Device coordinates carry an offset of &8000 and y grows downwards, so &80C7 is row 199 and the
// starting point sits at the bottom left. Mode 1 has the same right edge as mode 0, &827F or 639,
// because its columns are counted in half pixels; mode 9 ends at 319.
TEST_F(GraphicsState_, ModeSetsTheDefaultsPerClass) {
  const struct {
    int mode;
    uint16_t right, bottom;
  } cases[] = {{0, 0x827F, 0x80C7}, {1, 0x827F, 0x80C7}, {9, 0x813F, 0x80C7}, {16, 0x827F, 0x815D}, {18, 0x827F, 0x81DF}};
  for (const auto& c : cases) {
    // A non-zero origin before each mode change shows that the change clears it.
    origin(10, 10);
    mode(c.mode);
    const GraphicsWindow w = graphics().window();
    EXPECT_EQ(w.left, 0x8000);
    EXPECT_EQ(w.top, 0x8000);
    EXPECT_EQ(w.right, c.right) << c.mode;
    EXPECT_EQ(w.bottom, c.bottom) << c.mode;
    EXPECT_EQ(graphics().origin_x(), 0);
    EXPECT_EQ(cursor_point().x, 0x8000);
    EXPECT_EQ(cursor_point().y, c.bottom);
    EXPECT_EQ(graphics().previous().y, c.bottom);
  }
}

TEST_F(GraphicsState_, RelativeOffsetsAreScaledOnTheirOwn) {
  mode(0);
  move(640, 400);  // device (&8140, &8063)
  // Each offset is divided by itself and rounded down: -1 / 2 and -1 / 4 both give -1, one column
  // left and one row down. The following +1 gives 0 on both axes, so the point does not return to
  // where it was. Scaling the summed coordinates instead would bring it back to &8140.
  plot(0, -1, -1);
  EXPECT_EQ(cursor_point().x, 0x813F);
  EXPECT_EQ(cursor_point().y, 0x8064);
  plot(0, 1, 1);
  EXPECT_EQ(cursor_point().x, 0x813F);
  EXPECT_EQ(cursor_point().y, 0x8064);
  plot(0, 4, 8);
  EXPECT_EQ(cursor_point().x, 0x8141);
  EXPECT_EQ(cursor_point().y, 0x8062);
}

TEST_F(GraphicsState_, OriginMovesAbsolutePointsAndWindows) {
  mode(0);
  origin(640, 400);
  move(0, 0);
  EXPECT_EQ(cursor_point().x, 0x8140);
  // The window is taken relative to the origin too: 100 units are 50 columns or 25 rows. Its
  // bottom edge has the larger device y.
  window(-100, -100, 100, 100);
  const GraphicsWindow w = graphics().window();
  EXPECT_EQ(w.left, 0x8140 - 50);
  EXPECT_EQ(w.right, 0x8140 + 50);
  EXPECT_EQ(w.top, 0x8063 - 25);
  EXPECT_EQ(w.bottom, 0x8063 + 25);
  send({26});
  EXPECT_EQ(graphics().origin_x(), 0);
  EXPECT_EQ(graphics().window().right, 0x827F);
}

TEST_F(GraphicsState_, WindowsOffTheScreenOrInsideOutAreIgnored) {
  mode(0);
  // Arguments run left, bottom, right, top. The first two rows are reversed in x and in y; the
  // others overstep one edge by a single pixel, as in -2 / 2 = column -1, or 800 / 4 = 200, one
  // row above the top.
  const int bad[][4] = {{400, 0, 200, 799}, {0, 400, 1279, 200}, {-2, 0, 1279, 799},
                        {0, -4, 1279, 799}, {0, 0, 1280, 799},   {0, 0, 1279, 800}};
  for (const auto& b : bad) {
    window(b[0], b[1], b[2], b[3]);
    EXPECT_EQ(graphics().window().right, 0x827F) << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
    EXPECT_EQ(graphics().window().left, 0x8000);
    EXPECT_EQ(graphics().window().bottom, 0x80C7);
  }
  // The largest window that fits is the boundary case next to the refused 1280 and 800.
  window(0, 0, 1279, 799);
  EXPECT_EQ(graphics().window().top, 0x8000);
}

TEST_F(GraphicsState_, EveryPlotCodeMovesThePointHistoryAndHighCodesDrawNothing) {
  mode(0);
  // Steps of 9 move the low three bits on by one each time, so the codes kept, 164 to 191 and 236
  // to 254, cover all four absolute variants 4 to 7.
  for (int k = 164; k < 256; k += 9) {
    if ((k & 4) == 0) continue;  // absolute codes only
    move(100, 100);
    plot(k, 500, 500);
    EXPECT_EQ(cursor_point().x, 0x80FA) << k;
    EXPECT_EQ(graphics().previous().x, 0x8032) << k;
  }
  EXPECT_EQ(lit_pixels(), 0u);
}

TEST_F(GraphicsState_, PlotInTextModesIsDropped) {
  mode(3);
  const DevicePoint before = cursor_point();
  plot(69, 100, 100);
  EXPECT_EQ(cursor_point().x, before.x);
  EXPECT_EQ(cursor_point().y, before.y);
}

TEST_F(GraphicsState_, PointsPlottedReadBackInLogicalColours) {
  mode(1);
  gcol(0, 1);
  plot(69, 100, 100);
  EXPECT_EQ(point_colour(in, 100, 100), 1);
  // x 100 is half-pixel column 50, hence pixel 25; y 100 is 25 rows up from row 199, hence 174.
  EXPECT_EQ(pixel(25, 174), 2);  // the four-colour modes number red 2
  gcol(0, 2);
  plot(69, 103, 103);  // the same pixel
  EXPECT_EQ(point_colour(in, 100, 100), 2);
  mode(8);
  gcol(0, 13);
  plot(69, 1279, 0);
  EXPECT_EQ(point_colour(in, 1279, 0), 13);
  // One unit beyond the right edge or below the bottom already lies outside, since -1 rounds down
  // to row -1 and not to 0.
  EXPECT_EQ(point_colour(in, 1280, 0), -1);
  EXPECT_EQ(point_colour(in, 0, -1), -1);
}

TEST_F(GraphicsState_, PointOutsideTheWindowIsMinusOneEvenOnTheScreen) {
  mode(0);
  gcol(0, 1);
  plot(69, 20, 20);
  window(100, 100, 1000, 700);
  EXPECT_EQ(point_colour(in, 20, 20), -1);
  // The window's corner belongs to it, so an unlit pixel there reads 0 rather than -1.
  EXPECT_EQ(point_colour(in, 100, 100), 0);
  plot(69, 100, 100);
  EXPECT_EQ(point_colour(in, 100, 100), 1);
}

TEST_F(GraphicsState_, ClgFillsTheWindowWithTheBackgroundAction) {
  mode(1);
  window(40, 40, 99, 79);  // pixels 10 to 24, rows 180 to 189
  // Action 3 is exclusive-or, so the first CLG turns 0 into colour 1 and the second one turns it
  // back to 0.
  gcol(3, 129);
  send({16});
  EXPECT_EQ(lit_pixels(), 15u * 10u);
  EXPECT_EQ(point_colour(in, 40, 40), 1);
  EXPECT_EQ(pixel(9, 185), 0);
  EXPECT_EQ(pixel(25, 185), 0);
  send({16});
  EXPECT_EQ(lit_pixels(), 0u);
}

TEST_F(GraphicsState_, ClgCoversTheWholeScreenInEveryGraphicsClass) {
  for (int m : {0, 1, 9, 8, 16, 18}) {
    mode(m);
    gcol(0, 129);
    send({16});
    EXPECT_EQ(lit_pixels(), unsigned(pc.video.mode().width) * pc.video.mode().height) << m;
  }
}

TEST_F(GraphicsState_, SinglePointsObeyTheWindow) {
  mode(0);
  window(100, 100, 200, 200);
  // The window spans columns 50 to 100. 99 falls in column 49 and 202 in column 101, so only the
  // middle point is drawn.
  plot(69, 99, 150);
  plot(69, 150, 150);
  plot(69, 202, 150);
  EXPECT_EQ(lit_pixels(), 1u);
  plot(68, 150, 150);  // no change
  plot(70, 150, 150);  // invert
  EXPECT_EQ(lit_pixels(), 0u);
}

// The PC's RAM that drawing must leave alone: everything but the BIOS
// data area and the BASIC workspace, which the VDU driver keeps its state
// in (display memory is the adapter's own, outside this RAM).
std::vector<uint8_t> ram_outside_vdu_state(PcModel& pc) {
  constexpr uint32_t kBiosDataStart = 0x400, kBiosDataEnd = 0x500;
  const uint32_t workspace_start = linear_address(kBasicSegment, 0);
  const uint32_t workspace_end = linear_address(kBasicSegment, ws::kDefaultPage);
  std::vector<uint8_t> bytes;
  const uint8_t* ram = pc.memory.ram();
  for (uint32_t a = 0; a < kAddressSpaceSize; ++a) {
    // Both ranges exclude their end. Skipped bytes leave no gap, so a position in the result is
    // not an address.
    const bool vdu_state = (a >= kBiosDataStart && a < kBiosDataEnd) || (a >= workspace_start && a < workspace_end);
    if (!vdu_state) bytes.push_back(ram[a]);
  }
  return bytes;
}

// Programs can poke the graphics workspace: any window, cursor and class
// must draw (or drop) without touching memory outside the display.
TEST_F(GraphicsState_, PokedWorkspaceNeverWritesOutsideDisplayMemory) {
  // A pattern where nothing lives, so that a stray zero shows too.
  for (uint32_t a = linear_address(kBasicSegment, ws::kDefaultPage); a < kDisplayMemoryStart; ++a)
    pc.memory.write8(a, uint8_t(a * 7 + 3));
  // Taken after the filling above, so that the pattern counts as the untouched state.
  const std::vector<uint8_t> before = ram_outside_vdu_state(pc);
  // The edges lie below the &8000 offset, just under it, at column or row 256, and at the top of
  // the range. Row 256 is on the screen in mode 18 but below it in modes 0 and 1. Pairing them
  // also gives reversed and one-pixel windows.
  const uint16_t edges[] = {0x0000, 0x7FFF, 0x8100, 0xFFFF};
  for (int m : {0, 1, 18}) {
    for (uint16_t lo : edges) {
      for (uint16_t hi : edges) {
        mode(m);
        // Must follow mode(m), which would put the default window and cursor back.
        graphics().set_window({lo, lo, hi, hi});
        graphics().set_cursor({hi, lo});
        gcol(3, 1);
        gcol(3, 129);
        plot(5, 30000, -30000);
        plot(69, 0, 0);
        send({5});
        send("AB");
        send({127, 8, 9, 10, 11, 13, 30, 4});
        point_colour(in, 0, 0);
        if (lo != 0x0000 || hi != 0xFFFF) send({16});
      }
    }
  }
  for (uint8_t c : {uint8_t(2), uint8_t(3), uint8_t(4), uint8_t(9), uint8_t(200)}) {
    mode(3);
    // The class is changed behind the driver's back while the display stays in a text mode.
    // Classes 2, 3, 4 and 9 belong to real graphics modes; 200 belongs to none of the modes
    // tested.
    vdu.set_mode_class(c);
    send({26});
    gcol(0, 1);
    draw(1279, 799);
    send({16});
    point_colour(in, 640, 400);
  }
  const std::vector<uint8_t> after = ram_outside_vdu_state(pc);
  // Stops here on unequal sizes, as the loops below index both copies by the first one's length.
  ASSERT_EQ(before.size(), after.size());
  size_t changed = 0;
  while (changed < before.size() && before[changed] == after[changed]) ++changed;
  for (size_t i = 0; i < before.size(); ++i) if (before[i] != after[i]) printf("diff %zu %02x %02x\n", i, before[i], after[i]);
  EXPECT_EQ(changed, before.size()) << "the first byte written outside display memory is number " << changed
                                    << " of the RAM compared";
}

}  // namespace
}  // namespace kvo::test
