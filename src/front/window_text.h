// Text crossing between the window and the desktop: pasted or typed text
// becomes PC keys, and a selection of the screen becomes text to copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace kvo {

// The keys that type UTF-8 text: characters of code page 437 as their
// bytes (key_for_byte), a line end (LF, CR or CR LF) as Return, TAB as
// Tab; characters the PC cannot show, other control codes and malformed
// sequences are skipped. Appends to keys.
void keys_for_text(std::string_view utf8, std::vector<KeyEvent>& keys);

// A selection of the character grid between two cells (either order),
// inclusive, running along the rows as text does.
struct TextSelection {
  unsigned from_column = 0, from_row = 0;
  unsigned to_column = 0, to_row = 0;
};

// The selected text of rows of code page 437 bytes as UTF-8: the spaces at
// the end of each row dropped, rows joined by LF. Cells outside the rows
// are taken as spaces.
std::string selected_text(const std::vector<std::string>& rows, unsigned columns, TextSelection selection);

}  // namespace kvo
