// The graphics VDU codes: CLG, GCOL, the graphics window and origin, PLOT,
// the graphics defaults, and VDU 5 text.
#include "vdu/graphics_entry.h"

#include "vdu/colours.h"
#include "vdu/graphics_coordinates.h"
#include "vdu/graphics_state.h"
#include "vdu/graphics_text.h"
#include "vdu/plot.h"
#include "vdu/plot_pixels.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackgroundColour = 128;

// The colour repeated in every pixel of a display-memory byte.
uint8_t colour_pattern(uint8_t mode_class, uint8_t colour) {
  // Multiplying by 0x55 copies the two bits into all four pixels of the byte: colour 1 becomes 2
  // after the exchange, and 2 * 0x55 is 0xAA.
  if (mode_class == 2) return uint8_t(swap_red_green(colour & 3) * 0x55);
  if (mode_class == 3) return (colour & 1) ? 0xFF : 0x00;
  return colour;
}

// The GCOL action k folded with the pattern into (xor, or): store, OR, AND,
// exclusive-or, and invert for every k from 4 up.
PlotAction action_pair(uint8_t k, uint8_t p) {
  // A plot computes (old | or) ^ xor, so a store sets all the bits and then clears those not in p.
  // For AND, old 0x3C with p 0x0F gives (0x3C | 0xF0) ^ 0xF0 = 0x0C.
  const uint8_t not_p = uint8_t(~p);
  switch (k) {
    case 0: return {not_p, 0xFF};
    case 1: return {0, p};
    case 2: return {not_p, not_p};
    case 3: return {p, 0};
    default: return {0xFF, 0};
  }
}

GraphicsGeometry current_geometry(const Interpreter& in) { return graphics_geometry(VduState(in).mode_class()); }

}  // namespace

void vdu_clear_graphics(Interpreter& in) {
  const VduState vdu(in);
  if (!vdu.graphics_mode()) return;
  GraphicsState g(in);
  const PlotAction background = background_action(vdu);
  // This overwrites the plot action in the workspace, and it stays in force after the clear.
  g.set_plot_action(background);
  Plotter plotter(in, background);
  const GraphicsWindow w = plotter.window();
  // The 32-bit counter lets the inclusive loop end even at bottom 0xFFFF, where a 16-bit one would
  // wrap to 0.
  for (uint32_t y = w.top; y <= w.bottom; ++y) plotter.fill_span(w.left, w.right, uint16_t(y));
}

void set_graphics_colour(Interpreter& in, uint8_t action, uint8_t colour) {
  VduState vdu(in);
  if (!vdu.graphics_mode()) return;
  const uint8_t p = colour_pattern(vdu.mode_class(), colour);
  const PlotAction pair = action_pair(action, p);
  // Bit 7 selects the background set: in class 3, colour 129 stores background pattern 0xFF. The
  // pattern is kept beside the masks because row fills compare pixels with it.
  if (colour < kBackgroundColour) {
    vdu.set_fg_pattern(p);
    vdu.set_fg_xor_mask(pair.xor_mask);
    vdu.set_fg_or_mask(pair.or_mask);
  } else {
    vdu.set_bg_pattern(p);
    vdu.set_bg_xor_mask(pair.xor_mask);
    vdu.set_bg_or_mask(pair.or_mask);
  }
}

// Set only when the window lies on the screen with its corners in order;
// otherwise the command is ignored.
void vdu_graphics_window(Interpreter& in) {
  const VduState vdu(in);
  GraphicsState g(in);
  const GraphicsGeometry geometry = current_geometry(in);
  // Offsets count back from the last word sent, so top is at 0 and left at 6. The current origin
  // is applied here and the window is stored in device units, so moving the origin later leaves
  // the window in place.
  const DevicePoint top_right =
      absolute_point(geometry, g.origin_x(), g.origin_y(), vdu.parameter_word(2), vdu.parameter_word(0));
  const DevicePoint bottom_left =
      absolute_point(geometry, g.origin_x(), g.origin_y(), vdu.parameter_word(6), vdu.parameter_word(4));
  const DevicePoint screen_corner = absolute_point(geometry, 0, 0, 1279, 0);
  // Points left of or above the screen fall below kDeviceOrigin: with x_shift 1 and a zero origin,
  // x = -2 gives 0x7FFF.
  const bool on_screen = top_right.y >= kDeviceOrigin && top_right.x <= screen_corner.x &&
                         bottom_left.y <= screen_corner.y && bottom_left.x >= kDeviceOrigin;
  const bool ordered = top_right.x >= bottom_left.x && bottom_left.y >= top_right.y;
  if (on_screen && ordered) g.set_window({bottom_left.x, top_right.y, top_right.x, bottom_left.y});
}

void vdu_plot(Interpreter& in) {
  const VduState vdu(in);
  plot(in, vdu.parameter(4), vdu.parameter_word(2), vdu.parameter_word(0));
}

void vdu_graphics_origin(Interpreter& in) {
  const VduState vdu(in);
  GraphicsState g(in);
  g.set_origin_x(vdu.parameter_word(2));
  g.set_origin_y(vdu.parameter_word(0));
}

void reset_graphics_windows(Interpreter& in) {
  GraphicsState g(in);
  // The mode class must already be set, since its row count fixes the bottom edge: 0x80C7 for 200
  // rows.
  const GraphicsGeometry geometry = current_geometry(in);
  g.set_origin_x(0);
  g.set_origin_y(0);
  g.set_window(full_screen_window(geometry));
  const DevicePoint bottom_left{kDeviceOrigin, geometry.bottom_row()};
  g.set_cursor(bottom_left);
  g.set_previous(bottom_left);
}

void move_graphics_cursor(Interpreter& in, GraphicsCursorMove move) { step_graphics_cursor(in, move); }

void graphics_text_char(Interpreter& in, uint8_t ch, bool literal) {
  if (ch == kDelete && !literal) {
    delete_graphics_char(in);
  } else {
    // Text is drawn with the foreground pair that GCOL stored, not with the plot action in the
    // workspace.
    draw_graphics_char(in, ch, foreground_action(VduState(in)));
  }
}

}  // namespace kvo
