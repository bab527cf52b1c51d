#include "vdu/text_run.h"

#include "vdu/screen_platform.h"
#include "vdu/text_cursor.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackgroundBits = 0x70;
// Any of these makes a printable byte do more than show at the cursor.
constexpr uint8_t kSpecialOutput = status::kPrinterEcho | status::kVduDisabled | status::kTextAtGraphics;

}  // namespace

// Nothing in here can run a program's code or wait, so no tick or key can
// come between the characters: writing the cells together and moving the
// cursor once leaves what the single writes would. place_cursor's
// paged-mode step depends on the row alone, so once is as good as each time.
size_t vdu_text_run(Interpreter& in, const uint8_t* text, size_t n) {
  const VduState vdu(in);
  if (vdu.pending_count() != 0 || (vdu.status_flags() & kSpecialOutput) != 0) return 0;
  const uint8_t attribute = vdu.text_attribute();
  if (vdu.graphics_mode() && (attribute & kBackgroundBits) != 0) return 0;
  const TextWindow w = vdu.text_window();
  const CursorPosition at = read_text_cursor(in);
  size_t count = 0;
  uint8_t column = at.column;
  while (count < n) {
    const uint8_t b = text[count];
    if (b < 32 || b == kDelete || !w.contains_column(uint8_t(column + 1))) break;
    ++column;
    ++count;
  }
  if (count == 0) return 0;
  for (size_t i = 0; i < count; ++i) in.pc.teletype.put(text[i]);
  in.pc.video.write_text(vdu.display_page(), text, unsigned(count), attribute);
  place_cursor(in, column, at.row);
  return count;
}

}  // namespace kvo
