/*
 * Carries out VDU 23 by its first parameter: a controller register write, a cursor change or a new
 * glyph. The nine parameters are read last byte first, so n is parameter(8) and b8 is
 * parameter(0).
 */
#include "vdu/display_programming.h"

#include "pc/address_space.h"
#include "vdu/screen_modes.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kHiddenCursorStart = 0x2F;  // bit 5 hides the cursor
constexpr uint8_t kHiddenCursorEnd = 7;
constexpr uint8_t kFirstUserGlyph = 128;
constexpr unsigned kGlyphBytes = 8;

void define_glyph(Interpreter& in, uint8_t ch) {
  const VduState vdu(in);
  // Needs ch of at least 128, which the caller checks; character 130 starts 16 bytes into the
  // table.
  const uint16_t at = uint16_t(ws::kUserGlyphs + (ch - kFirstUserGlyph) * kGlyphBytes);
  for (unsigned row = 0; row < kGlyphBytes; ++row) {
    // Row 0 takes parameter(7), which is b1, so the reversed index stores the top row first.
    in.mem.set_byte(uint16_t(at + row), vdu.parameter(kGlyphBytes - 1 - row));
  }
  set_graphics_glyph_vector(in, kBasicSegment, ws::kUserGlyphs);
}

}  // namespace

void vdu_program_display(Interpreter& in) {
  const VduState vdu(in);
  const uint8_t n = vdu.parameter(8);
  const uint8_t b1 = vdu.parameter(7);
  if (n == 0) {
    write_display_controller(in, b1, vdu.parameter(6));
  } else if (n == 1) {
    if (b1 & 1) {
      set_normal_cursor(in);
    } else {
      set_cursor_shape(in, kHiddenCursorStart, kHiddenCursorEnd);
    }
  } else if (n >= kFirstUserGlyph) {
    define_glyph(in, n);
  }
}

}  // namespace kvo
