/*
 * Turns a BASIC error into either a position in the ON ERROR text or a printed report. Both paths
 * start with record_error, which stores the message, ERR and ERL and unwinds the stack. on_error
 * sets the handler position and stack level that error_is_trapped later tests.
 */
#include "core/error_report.h"

#include "core/keyword_table.h"
#include "core/lister.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/frames.h"
#include "exec/machine_stack.h"
#include "exec/statement_loop.h"
#include "os/channels.h"
#include "os/key_workspace.h"
#include "values/print_char.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint16_t kDosStandardOutputStream = 3;

// The steps every error takes, trapped or not.
void record_error(Interpreter& in, const BasicError& e) {
  in.ws.set_error_message_ref(e.message);
  in.sp = in.ws.error_stack();
  in.ws.set_err(e.number);
  in.ws.set_erl(line_of_position(in, in.ws.current_statement()));
}

}  // namespace

bool error_is_trapped(const Interpreter& in, const BasicError& e, uint32_t region_top) {
  // Error number 0 cannot be trapped, nor can any error when the handler's stack level lies above
  // region_top.
  return e.number != 0 && in.ws.on_error_text() != 0 && in.ws.error_stack() <= region_top;
}

uint16_t enter_error_handler(Interpreter& in, const BasicError& e) {
  record_error(in, e);
  return in.ws.on_error_text();
}

void report_error(Interpreter& in, const BasicError& e) {
  record_error(in, e);
  in.sp = in.ws.himem();
  in.ws.set_auto_line(0);
  in.ws.set_trace_limit(0);
  // Done before printing, so the report goes to stream 0 unless DOS standard output was selected.
  if (in.mem.word(ws::kOutputStream) != kDosStandardOutputStream) in.mem.set_word(ws::kOutputStream, 0);
  // Drops an unfinished VDU sequence, which would otherwise swallow the first characters of the
  // report as parameters.
  in.mem.set_byte(vdu_ws::kPendingCount, 0);
  print_newline(in);
  print_text(in, message_text(e.message));
  if (in.ws.erl() != 0) {
    print_string(in, " at line ");
    print_decimal(in, in.ws.erl());
    // Channels are closed only for an error with a line number; one with ERL 0 leaves them open.
    close_all_channels(in);
  }
  print_newline(in);
}

std::string message_as_text(MessageRef ref) {
  std::string text;
  for (const uint8_t* p = message_text(ref); *p != 0; ++p) {
    // Bytes outside this range stand for keywords and are expanded; zero ends the message.
    if (*p >= 0x0A && *p <= 0x7F) {
      text += char(*p);
    } else {
      text += token_text(*p);
    }
  }
  return text;
}

uint16_t stmt_report(Interpreter& in, uint16_t pos) {
  print_text(in, message_text(in.ws.error_message_ref()));
  return pos;
}

uint16_t on_error(Interpreter& in, uint16_t pos) {
  skip_spaces(in.mem, pos);
  uint8_t b = in.mem.byte(pos);
  if (b == tok::kOff) {
    in.ws.set_on_error_text(0);
    in.ws.set_error_stack_level(0);
    return uint16_t(pos + 1);
  }
  if (b == tok::kLocal) {
    check_stack_room(in);
    push_word(in, in.ws.on_error_text());
    push_word(in, in.ws.error_stack_level());
    // The tag is pushed last so that it lies on top and identifies the two saved words above it.
    push_word(in, frame::kErrorLocalTag);
    in.ws.set_on_error_text(uint16_t(pos + 1));
    // Taken after the pushes, so unwinding to this level on an error keeps the saved handler on
    // the stack.
    in.ws.set_error_stack_level(uint16_t(in.sp));
  } else {
    in.ws.set_on_error_text(pos);
  }
  // The rest of the line is the handler, so it is skipped now and runs only when an error occurs.
  return skip_to_line_end(in, pos);
}

}  // namespace kvo
