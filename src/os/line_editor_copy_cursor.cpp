/*
 * Wraps the editor's key read so that a second cursor can roam the screen. While that cursor is
 * off, keys pass through until a TAB starts it. Once it is on, each pass of the loop marks the
 * edit cell, shows the screen cursor at the copy position and reads a key; moves go round again,
 * other keys return.
 */
#include "os/line_editor_copy_cursor.h"
#include "vdu/screen_modes.h"

namespace kvo {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kShiftTab = 0x9B;
constexpr uint8_t kLeft = 0x88;
constexpr uint8_t kRight = 0x89;
constexpr uint8_t kDown = 0x8A;
constexpr uint8_t kUp = 0x8B;

uint8_t row_above(uint8_t row) { return row == 0 ? kScreenRows - 1 : uint8_t(row - 1); }
uint8_t row_below(uint8_t row) { return row >= kScreenRows - 1 ? 0 : uint8_t(row + 1); }

// Puts the edit position back however the key read ends (a read error of
// the *EXEC file, or the end of input, included).
struct RestoreEditPosition {
  CopyCursor& cursor;
  ~RestoreEditPosition() { cursor.restore_edit_position(); }
};

}  // namespace

KeyCode CopyCursor::next_key() {
  RestoreEditPosition restore{*this};
  for (;;) {
    if (active_) {
      mark_edit_position();
      set_screen_cursor(in_, at_);
    }
    const KeyCode key = call_input_vector(in_);
    // Bytes for a VDU sequence under way must pass untouched: a 9 there is a parameter, not TAB.
    if ((key.is_data() && key.al >= 0x80) || vdu_collecting_parameters(in_)) return key;
    if (!active_) {
      if (key.al != kTab) return key;
      active_ = true;
      at_ = screen_cursor(in_);
      continue;
    }
    if (key.al == kTab) {
      const uint8_t c = read_screen_char(in_);
      step_right();
      return {c, c};
    }
    if (!move(key)) return key;
  }
}

bool CopyCursor::move(const KeyCode& key) {
  if (!key.is_internal()) return false;
  switch (key.al) {
    case kShiftTab:
      // The loop reads on before its guard runs, so the edit position must come back here.
      restore_edit_position();
      active_ = false;
      return true;
    case kRight:
      step_right();
      return true;
    case kLeft:
      if (at_.column == 0 || at_.column >= screen_columns(in_)) {
        at_.column = uint8_t(screen_columns(in_) - 1);
        at_.row = row_above(at_.row);
      } else {
        --at_.column;
      }
      return true;
    case kUp:
      at_.row = row_above(at_.row);
      return true;
    case kDown:
      at_.row = row_below(at_.row);
      return true;
    default:
      return false;
  }
}

void CopyCursor::step_right() {
  if (at_.column + 1 < screen_columns(in_)) {
    ++at_.column;
  } else {
    at_.column = 0;
    at_.row = row_below(at_.row);
  }
}

void CopyCursor::follow_scroll(ScreenPosition before, ScreenPosition after) {
  // Going from column 79 to 0 on one row counts as a scroll, so copy row 10 becomes 9; going from
  // 5 to 4 does not.
  if (active_ && after.row == before.row && after.column + 1 < before.column) at_.row = row_above(at_.row);
}

void CopyCursor::mark_edit_position() {
  // Later passes find the screen cursor at the copy position; recording that would lose the edit
  // position.
  if (marked_) return;
  edit_position_ = screen_cursor(in_);
  mark_ = mark_cell_at_cursor(in_);
  marked_ = true;
}

void CopyCursor::restore_edit_position() {
  if (!marked_) return;
  // The cursor moves first because unmarking writes at the cursor.
  set_screen_cursor(in_, edit_position_);
  unmark_cell_at_cursor(in_, mark_);
  marked_ = false;
}

}  // namespace kvo
