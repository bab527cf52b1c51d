/*
 * Runs one editor session, restoring the screen on normal return and on BasicError.
 */
#include "editor/program_editor.h"

#include "core/errors.h"
#include "editor/editor_session.h"

namespace kvo {

void run_program_editor(Interpreter& in, uint16_t n) {
  EditorSession session(in);
  try {
    session.start(n);
    session.run();
  } catch (const BasicError&) {
    // Exceptions of other types skip this call.
    session.restore_screen();
    throw;
  }
  session.restore_screen();
}

}  // namespace kvo
