/*
 * Checks a MODE number, switches the display to it and rebuilds the driver's screen state from the
 * mode the adapter then reports. vdu_select_mode makes all its refusals before it runs mode_setup,
 * so a refused mode never reaches that rebuilding. The cursor shape is also worked out from the
 * reported mode, not from the MODE number.
 */
#include "vdu/screen_modes.h"

#include "core/errors.h"
#include "pc/address_space.h"
#include "vdu/colours.h"
#include "vdu/graphics_entry.h"
#include "vdu/screen_platform.h"
#include "vdu/text_window.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kModeNumberMask = 127;
constexpr uint8_t kLastStandardMode = 15;
constexpr uint8_t kEgaModeBit = 8;
constexpr uint8_t kMonoText = 0x07;
constexpr uint8_t kMonoGraphics = 0x0F;
constexpr uint8_t kCgaTwoColour = 0x06;

bool mode_number_exists(uint8_t n) { return n <= kLastStandardMode || n == 16 || n == 18; }

// Where the mode's display memory starts.
uint16_t display_segment(const DisplayModeInfo& m) {
  if (m.mode > kMonoText) return 0xA000;
  if (m.mode == kMonoText && m.columns >= 80) return 0xB000;
  return 0xB800;
}

// Reading back the complement of the first byte shows the memory is there.
bool display_memory_present(Interpreter& in, const DisplayModeInfo& m) {
  AddressSpace& memory = in.pc.memory;
  const uint32_t at = linear_address(display_segment(m), 0);
  const uint8_t expected = uint8_t(~memory.read8(at));
  memory.write8(at, expected);
  const uint8_t seen = memory.read8(at);
  // If the memory answered, this restores the byte: 20h is written as DFh, read as DFh and put
  // back as 20h.
  memory.write8(at, uint8_t(~seen));
  return seen == expected;
}

[[noreturn]] void refuse_mode(Interpreter& in, uint8_t previous) {
  // The mode goes back first, since signal_error does not return.
  set_display_mode(in, previous);
  signal_error(err::kBadMode);
}

}  // namespace

void mode_setup(Interpreter& in) {
  VduState vdu(in);
  const DisplayModeInfo m = read_display_mode(in);
  vdu.set_display_page(m.page);
  // Mode 0Dh with 40 columns: (13 - 9) | 1 = 5, less 1 for the narrow screen, gives class 4.
  vdu.set_mode_class(mode_class_of(m.mode, m.columns));
  default_colours(in, m.mode != kCgaTwoColour && m.mode != kMonoGraphics);
  set_normal_cursor(in);
  vdu.set_paged_lines(0);
  vdu.set_flag(status::kTextAtGraphics, false);
  reset_graphics_windows(in);
  reset_text_window(in);
}

void vdu_select_mode(Interpreter& in) {
  VduState vdu(in);
  const uint8_t previous = read_display_mode(in).mode;
  uint8_t n = vdu.parameter(0) & kModeNumberMask;
  if (!mode_number_exists(n)) signal_error(err::kBadMode);
  // MODE 0 becomes 8 here. 16 and 18 are left out because 16 | 8 = 24 would run past the 19
  // entries of kModeTable.
  if (n <= kLastStandardMode && vdu.flag(status::kEgaModes)) n |= kEgaModeBit;
  // Tested after the bit is added, so a low MODE moved up by the flag needs the EGA too.
  if (n >= 8 && !ega_present(in)) signal_error(err::kBadMode);
  const uint8_t wanted = kModeTable[n];
  set_display_mode(in, wanted);
  const DisplayModeInfo now = read_display_mode(in);
  if (now.mode != wanted) refuse_mode(in, previous);
  if (!display_memory_present(in, now)) refuse_mode(in, previous);
  mode_setup(in);
}

void set_normal_cursor(Interpreter& in) {
  const DisplayModeInfo m = read_display_mode(in);
  if (m.mode == kMonoGraphics) return;
  const bool mono_text = m.mode == kMonoText && m.columns >= 80;
  uint8_t start = mono_text ? 11 : 6;
  const uint8_t end = mono_text ? 12 : 7;
  if (VduState(in).flag(status::kOvertype)) start = 0;
  set_cursor_shape(in, start, end);
}

uint8_t read_screen_char(Interpreter& in) {
  const uint8_t c = read_char_at_cursor(in);
  return c == 0 ? ' ' : c;
}

}  // namespace kvo
