/*
 * Gives the line editor its view of the screen: cursor, width, text window and pending VDU
 * parameters. The display page is read from BASIC memory on each cursor or cell call, so a changed
 * page takes effect at once.
 */
#include "os/line_editor_screen.h"

#include "os/key_workspace.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

// Inverts the low seven attribute bits and keeps bit 7: &07 becomes &78.
constexpr uint8_t kMarkBits = 0x7F;

uint8_t page(const Interpreter& in) { return in.mem.byte(ws::kDisplayPage); }

}  // namespace

ScreenPosition screen_cursor(Interpreter& in) {
  const CursorPosition c = in.pc.video.cursor(page(in));
  return {c.column, c.row};
}

void set_screen_cursor(Interpreter& in, ScreenPosition at) { in.pc.video.set_cursor(page(in), at.column, at.row); }

uint8_t screen_columns(Interpreter& in) { return in.pc.video.mode().columns; }

CellMark mark_cell_at_cursor(Interpreter& in) {
  VideoAdapter& video = in.pc.video;
  const TextCell cell = video.read_cell(page(in));
  // A zero character is recorded as a space, which unmarking then writes back. Outside text modes
  // nothing is drawn.
  CellMark mark{cell.character == 0 ? uint8_t(' ') : cell.character, cell.attribute, video.mode().is_text()};
  if (mark.drawn) video.write_chars(page(in), mark.character, uint8_t(mark.attribute ^ kMarkBits), 1, false);
  return mark;
}

// Acts on the page and cursor of the moment; the mark holds neither.
void unmark_cell_at_cursor(Interpreter& in, const CellMark& mark) {
  if (mark.drawn) in.pc.video.write_chars(page(in), mark.character, mark.attribute, 1, false);
}

uint8_t text_window_left(const Interpreter& in) { return in.mem.byte(vdu_ws::kWindowLeft); }
uint8_t text_window_right(const Interpreter& in) { return in.mem.byte(vdu_ws::kWindowRight); }
bool vdu_collecting_parameters(const Interpreter& in) { return in.mem.byte(vdu_ws::kPendingCount) != 0; }

}  // namespace kvo
