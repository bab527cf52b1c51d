/*
 * Measures a horizontal run by reading pixels outward from a start point until a colour test stops
 * it, then stores the run's ends in the graphics state and fills between them. A PLOT code enters
 * through plot_row_fill; row_fill copies the window and mode into a Scanner, scans one or both
 * ways and draws last, so its own writes cannot affect the scan. stops_row_fill applies the same
 * test to a single pixel and changes no state.
 */
#include "vdu/fill_row_scan.h"

#include "vdu/plot_fill_hooks.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

enum class Stop : uint8_t { kWhileColour, kUntilColour };

struct Scanner {
  const Interpreter& in;
  GraphicsWindow window;
  uint8_t mode_class;
  uint16_t step;

  // The colour a pattern byte stands for, in the bits the mode has.
  uint8_t colour_of(uint8_t pattern) const {
    // A stored pattern already has colours 1 and 2 exchanged, so its low bits compare directly
    // with a raw pixel read: logical colour 1 is held as 0xAA, and 0xAA & 3 is 2.
    if (mode_class == 2) return pattern & 3;
    if (mode_class == 3) return pattern & 1;
    return pattern & 15;
  }
  bool has_colour(int32_t x, uint16_t y, uint8_t colour) const {
    const uint16_t column = uint16_t(uint16_t(x) - kDeviceOrigin);
    const uint16_t pixel_x = mode_class == 2 ? uint16_t(column >> 1) : column;
    return in.pc.video.read_pixel(0, pixel_x, uint16_t(y - kDeviceOrigin)) == colour;
  }
  bool stops(int32_t x, uint16_t y, uint8_t colour, Stop how) const {
    // The comparison flips the test: kUntilColour stops on a match, kWhileColour on a mismatch.
    return has_colour(x, y, colour) == (how == Stop::kUntilColour);
  }
  // Whole display bytes from x out to the byte holding the window's edge.
  int32_t scan_left(uint16_t x, uint16_t y, uint8_t colour, Stop how) const {
    const int32_t limit = window.left & ~7;
    int32_t end = limit;
    for (int32_t px = x & ~int32_t(step - 1); px >= limit; px -= step) {
      if (stops(px, y, colour, how)) {
        // The run ends one pixel back towards the start. If the start pixel itself stops the scan,
        // this lands past it (x + 1 for step 1), and with scan_right's x - 1 that marks an empty
        // run.
        end = px + step;
        break;
      }
    }
    // The scan can pass the window edge by up to seven units: with window.left 0x8005 and a stop
    // at 0x8002, end is 0x8003 and the result is 0x8005.
    return end < window.left ? window.left : end;
  }
  int32_t scan_right(uint16_t x, uint16_t y, uint8_t colour, Stop how) const {
    const int32_t limit = (window.right | 7) & ~int32_t(step - 1);
    int32_t end = limit;
    for (int32_t px = x & ~int32_t(step - 1); px <= limit; px += step) {
      if (stops(px, y, colour, how)) {
        end = px - step;
        break;
      }
    }
    return end > window.right ? window.right : end;
  }
};

}  // namespace

uint16_t pixel_step(const Interpreter& in) { return VduState(in).mode_class() == 2 ? 2 : 1; }

bool row_fill(Interpreter& in, RowFillKind kind, DevicePoint p, PlotAction action) {
  GraphicsState g(in);
  DevicePoint previous = g.previous();
  // Stored before the window test, so previous y changes even when p lies outside.
  previous.y = p.y;
  g.set_previous(previous);
  const VduState vdu(in);
  const Scanner s{in, g.window(), vdu.mode_class(), pixel_step(in)};
  if (!s.window.contains(p)) return false;
  const uint8_t background = s.colour_of(vdu.bg_pattern());
  const uint8_t foreground = s.colour_of(vdu.fg_pattern());
  int32_t left = p.x;
  int32_t right = p.x;
  switch (kind) {
    case RowFillKind::kThroughBackground:
      left = s.scan_left(p.x, p.y, background, Stop::kWhileColour);
      right = s.scan_right(p.x, p.y, background, Stop::kWhileColour);
      break;
    case RowFillKind::kRightToBackground:
      right = s.scan_right(p.x, p.y, background, Stop::kUntilColour);
      break;
    case RowFillKind::kBetweenForeground:
      left = s.scan_left(p.x, p.y, foreground, Stop::kUntilColour);
      right = s.scan_right(p.x, p.y, foreground, Stop::kUntilColour);
      break;
    case RowFillKind::kRightThroughForeground:
      right = s.scan_right(p.x, p.y, foreground, Stop::kWhileColour);
      break;
  }
  previous.x = uint16_t(left);
  g.set_previous(previous);
  DevicePoint cursor = g.cursor();
  cursor.x = uint16_t(right);
  g.set_cursor(cursor);
  // The ends are compared as pixels, as fill_span takes them: in the
  // four-colour class a start at the odd half of a pixel is still that
  // pixel, and a run of that one pixel is written.
  const int32_t left_pixel = left & ~int32_t(s.step - 1);
  // Two zero masks would leave the pixels as they were. In class 2, left 0x8005 and right 0x8004
  // pass the test because left_pixel is 0x8004.
  if ((action.xor_mask | action.or_mask) != 0 && right >= left_pixel) {
    Plotter plotter(in, action);
    plotter.fill_span(uint16_t(left), uint16_t(right), p.y);
  }
  return true;
}

bool stops_row_fill(const Interpreter& in, RowFillKind kind, DevicePoint p) {
  const VduState vdu(in);
  const Scanner s{in, GraphicsState(in).window(), vdu.mode_class(), pixel_step(in)};
  if (kind == RowFillKind::kBetweenForeground) return s.stops(p.x, p.y, s.colour_of(vdu.fg_pattern()), Stop::kUntilColour);
  return s.stops(p.x, p.y, s.colour_of(vdu.bg_pattern()), Stop::kWhileColour);
}

void plot_row_fill(Interpreter& in, uint8_t k, const PointHistory& points) {
  if (!VduState(in).graphics_mode()) return;
  // The low three bits of k do not affect the kind: 77 & 0xF8 is 72, kThroughBackground.
  row_fill(in, RowFillKind(k & 0xF8), points.current, GraphicsState(in).plot_action());
}

}  // namespace kvo
