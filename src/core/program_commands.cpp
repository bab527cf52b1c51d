#include "core/program_commands.h"

#include "core/errors.h"
#include "core/program_loader.h"
#include "core/program_store.h"
#include "exec/simple_statements.h"
#include "exec/statement_loop.h"
#include "os/file_blocks.h"
#include "values/evaluator.h"

namespace kvo {

namespace {

// Evaluates a file name expression into line_buffer, ended by CR.
void file_name_to_line_buffer(Interpreter& in, uint16_t& pos) {
  copy_to_accumulator(in, evaluate_string(in, pos));
}

}  // namespace

uint16_t stmt_new(Interpreter& in, uint16_t) {
  new_program(in);
  throw PromptRestart{};
}

uint16_t stmt_old(Interpreter& in, uint16_t) {
  BasicMemory& mem = in.mem;
  uint16_t page = in.ws.page();
  int length = 255;
  for (int i = 0; i < 252; ++i) {
    if (mem.byte(uint16_t(page + 3 + i)) == kCR) {
      length = 3 + i + 1;
      break;
    }
  }
  mem.set_byte(page, uint8_t(length));
  seal_program(in);
  throw PromptRestart{};
}

uint16_t stmt_load(Interpreter& in, uint16_t pos) {
  file_name_to_line_buffer(in, pos);
  load_program(in);
  clear_variables(in);
  throw PromptRestart{};
}

uint16_t stmt_save(Interpreter& in, uint16_t pos) {
  check_program(in);
  file_name_to_line_buffer(in, pos);
  // The file always ends in a whole end marker, &00 &FF &FF, even after NEW
  // (which leaves the old first line's number in it so that OLD works); the
  // bytes in memory are put back afterwards.
  uint16_t page = in.ws.page();
  uint16_t marker_number = uint16_t(in.ws.top() - 2);
  uint16_t kept = in.mem.word(marker_number);
  in.mem.set_word(marker_number, 0xFFFF);
  try {
    save_file_block(in, ws::kLineBuffer, kBasicSegment, page, uint16_t(in.ws.top() - page));
  } catch (...) {
    in.mem.set_word(marker_number, kept);
    throw;
  }
  in.mem.set_word(marker_number, kept);
  throw PromptRestart{};
}

uint16_t stmt_chain(Interpreter& in, uint16_t pos) { chain_program(in, pos); }

void chain_program(Interpreter& in, uint16_t pos) {
  file_name_to_line_buffer(in, pos);
  chain_line_buffer(in);
}

void chain_line_buffer(Interpreter& in) {
  in.sp = in.ws.himem();
  load_program(in);
  prepare_run(in);
  throw RunProgram{in.ws.page()};
}

}  // namespace kvo
