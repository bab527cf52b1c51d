#include "values/input_statement.h"

#include "core/errors.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/simple_statements.h"
#include "exec/statement_loop.h"
#include "os/channel_records.h"
#include "os/line_input.h"
#include "values/evaluator.h"
#include "values/number_format.h"
#include "values/print_char.h"
#include "values/print_statement.h"
#include "values/variables.h"

namespace kvo {

namespace {

struct Answer {
  uint16_t start;
  uint8_t length;
};

// Walks the quoted text at pos (on its opening quote), two quotes standing
// for one, handing each character to `take`; pos ends after the closing
// quote. A CR first is "Missing "".
template <typename Take>
void walk_quoted(BasicMemory& mem, uint16_t& pos, Take take) {
  pos = uint16_t(pos + 1);
  for (;;) {
    uint8_t b = mem.byte(pos);
    if (b == kCR) signal_error(err::kMissingQuote);
    pos = uint16_t(pos + 1);
    if (b == '"') {
      if (mem.byte(pos) != '"') return;
      pos = uint16_t(pos + 1);
    }
    take(b);
  }
}

// A quoted answer copied to the string accumulator (its text never lies
// before the copy, so an answer in line_buffer survives it).
Answer read_quoted(Interpreter& in, uint16_t& pos) {
  uint8_t length = 0;
  walk_quoted(in.mem, pos, [&](uint8_t b) {
    if (length < kMaxStringLength) in.mem.set_byte(uint16_t(kStringAccumulator + length++), b);
  });
  return {kStringAccumulator, length};
}

// A prompt literal, printed from the text itself so that the answer line
// is left alone.
void print_quoted(Interpreter& in, uint16_t& pos) {
  walk_quoted(in.mem, pos, [&](uint8_t b) { print_char(in, b); });
}

// Answers are read into token_buffer, except when the INPUT statement is
// itself there (typed at the prompt): reading over it would destroy the
// rest of the line, so line_buffer, free by then, takes the answers.
uint16_t answer_buffer(const Interpreter& in) {
  bool immediate = (in.ws.current_statement() & 0xFF00) == ws::kTokenBuffer;
  return immediate ? ws::kLineBuffer : ws::kTokenBuffer;
}

// An answer without LINE: quoted, or the bytes up to a comma or CR; the
// position is left after the spaces that follow.
Answer read_answer(Interpreter& in, uint16_t& pos) {
  BasicMemory& mem = in.mem;
  skip_spaces(mem, pos);
  Answer answer;
  if (mem.byte(pos) == '"') {
    answer = read_quoted(in, pos);
  } else {
    answer.start = pos;
    int length = 0;
    while (mem.byte(pos) != ',' && mem.byte(pos) != kCR && length < kMaxStringLength) {
      pos = uint16_t(pos + 1);
      ++length;
    }
    answer.length = uint8_t(length);
  }
  skip_spaces(mem, pos);
  return answer;
}

void assign_answer(Interpreter& in, VariableRef var, Answer answer) {
  if (is_string_type(var.type)) {
    store_string(in, var, answer.start, answer.length);
    return;
  }
  uint8_t text[kMaxStringLength + 1];
  for (int i = 0; i < answer.length; ++i) text[i] = in.mem.byte(uint16_t(answer.start + i));
  store_number(in, var, value_of_text(text, answer.length));
}

}  // namespace

uint16_t stmt_input(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  if (mem.byte(pos) == '#') return input_from_channel(in, uint16_t(pos + 1));
  bool line_mode = false;
  if (mem.byte(pos) == tok::kLine) {
    line_mode = true;
    pos = uint16_t(pos + 1);
  }
  // The read position starts on a CR so that the first variable reads a line.
  uint16_t answers = answer_buffer(in);
  uint16_t read = answers;
  mem.set_byte(read, kCR);
  bool no_prompt = false;
  for (;;) {
    if (end_of_statement(in, pos)) break;
    uint8_t b = mem.byte(pos);
    if (b == ',' || b == ';') {
      no_prompt = !no_prompt;
      pos = uint16_t(pos + 1);
    } else if (b == '"') {
      print_quoted(in, pos);
      no_prompt = true;
    } else if (print_layout_item(in, pos)) {
      no_prompt = true;
    } else {
      VariableRef var = find_or_create_variable(in, pos);
      uint8_t taken = mem.byte(read);
      read = uint16_t(read + 1);
      if (taken == kCR) {
        if (!no_prompt) {
          print_char(in, '?');
          print_char(in, ' ');
        }
        line_input(in, answers);
        in.ws.set_count(0);
        read = answers;
      }
      Answer answer;
      if (line_mode) {
        answer.start = read;
        int length = 0;
        while (mem.byte(read) != kCR && length < kMaxStringLength) {
          read = uint16_t(read + 1);
          ++length;
        }
        answer.length = uint8_t(length);
      } else {
        answer = read_answer(in, read);
      }
      assign_answer(in, var, answer);
      no_prompt = !no_prompt;
    }
  }
  return pos;
}

uint16_t stmt_read(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  if (mem.byte(pos) == '#') return input_from_channel(in, uint16_t(pos + 1));
  for (;;) {
    uint16_t data = in.ws.data_pointer();
    uint16_t p = uint16_t(data + 1);
    // RESTORE leaves an empty program's pointer on the workspace byte just
    // below PAGE, which need not hold a CR: there, too, the DATA search
    // starts (and fails) at PAGE.
    if (mem.byte(data) == kCR || p == in.ws.page()) {
      p = find_token_line(in, tok::kData, p);
      if (p == 0) signal_error(err::kOutOfData);
    }
    VariableRef var = find_or_create_variable(in, pos);
    if (is_string_type(var.type)) {
      Answer answer = read_answer(in, p);
      store_string(in, var, answer.start, answer.length);
    } else {
      store_number(in, var, evaluate_number(in, p));
      // The pointer must rest on the separator, not on spaces before it
      // (DATA 1 , 2), or the next READ would start at the comma.
      skip_spaces(mem, p);
    }
    in.ws.set_data_pointer(p);
    skip_spaces(mem, pos);
    if (mem.byte(pos) != ',') return pos;
    pos = uint16_t(pos + 1);
  }
}

uint16_t stmt_restore(Interpreter& in, uint16_t pos) {
  uint16_t from = in.ws.page();
  if (!end_of_statement(in, pos)) {
    int32_t number = operand_integer(in, pos);
    LineSearch at = number >= 0 && number <= 0xFFFF ? find_line(in, uint16_t(number)) : LineSearch{0, false};
    if (!at.found) signal_error(err::kNoSuchLine);
    from = at.position;
  }
  in.ws.set_data_pointer(data_pointer_from(in, from));
  return pos;
}

}  // namespace kvo
