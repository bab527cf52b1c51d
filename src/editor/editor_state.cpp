#include "editor/editor_state.h"
#include "core/formats.h"

namespace kvo {

namespace {
// An empty ProgramLine (length 4, number, CR) and the end marker after it.
constexpr uint8_t kTemplate[7] = {4, 0, 0, kCR, 0x00, 0xFF, 0xFF};
}  // namespace

void EditorState::reset() {
  m_.fill(edit_ws::kNewLineTemplate, edit_ws::kStateEnd - edit_ws::kNewLineTemplate, 0);
  for (uint16_t i = 0; i < sizeof kTemplate; ++i) m_.set_byte(uint16_t(edit_ws::kNewLineTemplate + i), kTemplate[i]);
}

}  // namespace kvo
