/*
 * Carries out the output stream on the screen, one byte at a time. vdu_write stores a byte as a
 * parameter, shows it, or takes it as a control code, which runs at once or waits until its
 * parameters have arrived. dispatch then finds the handler in a table indexed by the code.
 * Handlers for cursor codes choose between the graphics and text cursors and feed the printer and
 * the teletype on the way. The half-collected sequence and the status flags live in the workspace,
 * so they last from one call to the next.
 */
#include "vdu/vdu_driver.h"

#include "vdu/colours.h"
#include "vdu/display_programming.h"
#include "vdu/graphics_entry.h"
#include "vdu/printer_echo.h"
#include "vdu/screen_modes.h"
#include "vdu/screen_platform.h"
#include "vdu/text_cursor.h"
#include "vdu/text_window.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

using VduHandler = void (*)(Interpreter& in);

constexpr uint8_t kDelete = 127;

void tap(Interpreter& in, uint8_t b) {
  in.pc.teletype.put(b);
}

bool printable(uint8_t b) { return b >= 32 && b != kDelete; }

bool vdu5_mode(const Interpreter& in) { return VduState(in).flag(status::kTextAtGraphics); }

void set_status_bit(Interpreter& in, uint8_t bit, bool on) { VduState(in).set_flag(bit, on); }

// A character at the text cursor, shown to the tap when it is printable.
void show_text_char(Interpreter& in, uint8_t ch) {
  if (printable(ch)) tap(in, ch);
  write_text_char(in, ch);
}

// The cursor codes 8 to 11, 13 and 30 act on the graphics cursor in VDU 5
// mode and on the text cursor otherwise.
template <GraphicsCursorMove kMove>
bool moved_graphics_cursor(Interpreter& in) {
  // A true result tells the caller that the code is finished, so its text-cursor half, including
  // the tap, is skipped.
  if (!vdu5_mode(in)) return false;
  move_graphics_cursor(in, kMove);
  return true;
}

void vdu_nothing(Interpreter&) {}
void vdu_printer_byte(Interpreter& in) { printer_echo(in, VduState(in).parameter(0)); }
void vdu_printer_on(Interpreter& in) { set_status_bit(in, status::kPrinterEcho, true); }
void vdu_printer_off(Interpreter& in) { set_status_bit(in, status::kPrinterEcho, false); }
void vdu_text_cursor_text(Interpreter& in) { set_status_bit(in, status::kTextAtGraphics, false); }
void vdu_graphics_cursor_text(Interpreter& in) {
  // In a text mode the request is dropped and the flag keeps its value, so characters go on being
  // written at the text cursor.
  if (VduState(in).graphics_mode()) set_status_bit(in, status::kTextAtGraphics, true);
}
void vdu_enable(Interpreter& in) { set_status_bit(in, status::kVduDisabled, false); }
void vdu_disable(Interpreter& in) { set_status_bit(in, status::kVduDisabled, true); }

void vdu_bell(Interpreter& in) {
  tap(in, 7);
  ring_bell(in);
}

void vdu_back(Interpreter& in) {
  // The printer step comes before the choice of cursor, so it also happens in VDU 5 mode, where
  // the handler returns early.
  printer_echo(in, 8);
  if (moved_graphics_cursor<GraphicsCursorMove::kBack>(in)) return;
  tap(in, 8);
  cursor_left(in);
}

void vdu_forward(Interpreter& in) {
  printer_echo(in, 9);
  if (moved_graphics_cursor<GraphicsCursorMove::kForward>(in)) return;
  tap(in, 9);
  cursor_right(in);
}

void vdu_down(Interpreter& in) {
  printer_echo(in, 10);
  if (moved_graphics_cursor<GraphicsCursorMove::kDown>(in)) return;
  tap(in, 10);
  const CursorPosition at = read_text_cursor(in);
  line_feed(in, at.column, at.row);
}

void vdu_up(Interpreter& in) {
  printer_echo(in, 11);
  if (moved_graphics_cursor<GraphicsCursorMove::kUp>(in)) return;
  const CursorPosition at = read_text_cursor(in);
  cursor_up(in, at.column, at.row);
}

void vdu_clear(Interpreter& in) {
  printer_echo(in, 12);
  // There is no graphics-cursor branch here: code 12 clears the text window and homes the text
  // cursor even in VDU 5 mode.
  vdu_clear_text(in);
}

void vdu_return(Interpreter& in) {
  printer_echo(in, 13);
  if (moved_graphics_cursor<GraphicsCursorMove::kLeftEdge>(in)) return;
  tap(in, 13);
  // Only the column changes; moving down a line takes a separate code 10.
  place_cursor(in, VduState(in).text_window().left, read_text_cursor(in).row);
}

void vdu_paged_on(Interpreter& in) { paged_mode_on(in); }
void vdu_paged_off(Interpreter& in) { VduState(in).set_paged_lines(0); }

void vdu_graphics_colour(Interpreter& in) {
  const VduState vdu(in);
  // The first byte sent is parameter(1): VDU 18, 3, 1 passes 3, then 1.
  set_graphics_colour(in, vdu.parameter(1), vdu.parameter(0));
}

void vdu_literal_char(Interpreter& in) {
  const uint8_t ch = VduState(in).parameter(0);
  if (vdu5_mode(in)) {
    graphics_text_char(in, ch, true);
  } else {
    // Reaches the character writer without the control-code test, so VDU 27, 13 shows character 13
    // instead of returning the cursor. The tap skips it, as 13 is not printable.
    show_text_char(in, ch);
  }
}

void vdu_home(Interpreter& in) {
  if (moved_graphics_cursor<GraphicsCursorMove::kHome>(in)) return;
  home_text_cursor(in);
}

// The index is the control code, so the order must stay in step with vdu_parameter_counts, which
// settles how many fresh parameter bytes a handler finds in the queue.
constexpr std::array<VduHandler, 32> kVduHandlers = {
    vdu_nothing,                // 0
    vdu_printer_byte,           // 1
    vdu_printer_on,             // 2
    vdu_printer_off,            // 3
    vdu_text_cursor_text,       // 4
    vdu_graphics_cursor_text,   // 5
    vdu_enable,                 // 6
    vdu_bell,                   // 7
    vdu_back,                   // 8
    vdu_forward,                // 9
    vdu_down,                   // 10
    vdu_up,                     // 11
    vdu_clear,                  // 12
    vdu_return,                 // 13
    vdu_paged_on,               // 14
    vdu_paged_off,              // 15
    vdu_clear_graphics,         // 16
    vdu_text_colour,            // 17
    vdu_graphics_colour,        // 18
    vdu_palette,                // 19
    vdu_default_colours,        // 20
    vdu_disable,                // 21
    vdu_select_mode,            // 22
    vdu_program_display,        // 23
    vdu_graphics_window,        // 24
    vdu_plot,                   // 25
    vdu_restore_windows,        // 26
    vdu_literal_char,           // 27
    vdu_text_window,            // 28
    vdu_graphics_origin,        // 29
    vdu_home,                   // 30
    vdu_move_text_cursor,       // 31
};

// While the VDU is disabled only VDU 1 and VDU 6 act, and the cursor codes
// 8 to 13 still reach the printer.
void dispatch(Interpreter& in, uint8_t code) {
  if (code >= kVduHandlers.size()) return;  // a poked vdu_pending_code
  // Tested only once the parameters are in, so a disabled VDU still collects whole sequences. In
  // VDU 17, 6 the 6 is used up as a colour and does not enable the VDU again.
  if (VduState(in).flag(status::kVduDisabled)) {
    if (code == 1 || code == 6) {
      kVduHandlers[code](in);
    } else if (code >= 8 && code <= 13) {
      printer_echo(in, code);
    }
    return;
  }
  kVduHandlers[code](in);
}

// status_flags is read once: echoing to the printer changes no flag.
void write_printable(Interpreter& in, uint8_t b) {
  const uint8_t flags = VduState(in).status_flags();
  // Comes before the disabled test, so printable bytes still reach the printer while the screen
  // output is off.
  if (flags & status::kPrinterEcho) printer_write(in, b);
  if (flags & status::kVduDisabled) return;
  if (flags & status::kTextAtGraphics) {
    graphics_text_char(in, b, false);
  } else if (b == kDelete) {
    tap(in, kDelete);
    delete_text_char(in);
  } else {
    show_text_char(in, b);
  }
}

}  // namespace

void vdu_write(Interpreter& in, uint8_t c) {
  VduState vdu(in);
  const uint8_t pending = vdu.pending_count();
  // This test must come first: an awaited byte is data whatever its value, even below 32. With two
  // awaited, the bytes go to &0345 and then &0346, so the last one lands where parameter(0) reads
  // it.
  if (pending != 0) {
    vdu.store_parameter(pending, c);
    // Stored before dispatch, so that a handler which raises an error, such as "Bad MODE", leaves
    // a count of zero and the next byte starts afresh.
    vdu.set_pending_count(uint8_t(pending - 1));
    if (pending == 1) dispatch(in, vdu.pending_code());
    return;
  }
  if (c >= 32) {
    write_printable(in, c);
    return;
  }
  const uint8_t count = vdu_parameter_counts[c];
  if (count != 0) {
    // Nothing is carried out yet; the call that brings the last of the `count` bytes dispatches
    // the code saved here.
    vdu.set_pending_code(c);
    vdu.set_pending_count(count);
    return;
  }
  dispatch(in, c);
}

void vdu_reset(Interpreter& in) { mode_setup(in); }

}  // namespace kvo
