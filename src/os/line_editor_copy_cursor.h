// The line editor's second cursor. TAB starts it at the screen cursor;
// while it exists, the cursor keys move it about the screen, TAB copies the
// character under it into the line (and steps it right), and Shift-Tab
// ends it. While a key is awaited the screen cursor shows at the copy
// cursor and the edit position is marked by a changed attribute.
#pragma once

#include "core/interpreter.h"
#include "os/key_input.h"
#include "os/line_editor_screen.h"

namespace kvo {

class CopyCursor {
 public:
  explicit CopyCursor(Interpreter& in) : in_(in) {}
  CopyCursor(const CopyCursor&) = delete;
  CopyCursor& operator=(const CopyCursor&) = delete;

  bool active() const { return active_; }
  ScreenPosition position() const { return at_; }

  // Reads a key through vector &0300, handling the copy-cursor keys, and
  // returns the first key meant for the editor (TAB's copied character as
  // data). The screen cursor is back at the edit position on return.
  KeyCode next_key();

  // After an echo moved the screen cursor from `before` to `after`: a jump
  // back along the same row means the screen scrolled up under the cursor,
  // and the copy cursor follows the text it was on.
  void follow_scroll(ScreenPosition before, ScreenPosition after);

  // Moves the screen cursor back to the edit position and unmarks it, if
  // it is marked.
  void restore_edit_position();

 private:
  // Handles a key while the copy cursor exists: true when it was a
  // copy-cursor key that asks for another key.
  bool move(const KeyCode& key);
  void step_right();
  void mark_edit_position();

  Interpreter& in_;
  bool active_ = false;
  ScreenPosition at_;
  bool marked_ = false;
  ScreenPosition edit_position_;
  CellMark mark_;
};

}  // namespace kvo
