#include "exec/statement_loop.h"

#include "asm/assembler.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "core/program_store.h"
#include "core/text_caches.h"
#include "core/tokens.h"
#include "exec/decoded_statements.h"
#include "exec/procedures.h"
#include "exec/simple_statements.h"
#include "exec/statement_table.h"
#include "os/escape.h"
#include "os/star_commands.h"
#include "values/print_char.h"
#include "values/variables.h"

namespace kvo {

namespace {

// The statement at pos (first byte b, not a space or colon) from its text,
// as its handler reads it; false after an FN body's `=`. Out of line, so
// that the loop keeps its position in a register.
[[gnu::noinline]] bool run_from_text(Interpreter& in, uint8_t b, uint16_t& pos) {
  const BasicMemory& mem = in.mem;
  if (b >= tok::kFirstStatement) {
    pos = kStatementTable[b - tok::kFirstStatement](in, after_spaces(mem, uint16_t(pos + 1)));
  } else if (b == tok::kElse) {
    pos = skip_to_line_end(in, pos);
  } else if (b == '*') {
    star_command(in, uint16_t(pos + 1));
    pos = skip_to_line_end(in, pos);
  } else if (b == '=') {
    if (function_return(in, after_spaces(mem, uint16_t(pos + 1)))) return false;
  } else if (b == '[') {
    pos = assemble(in, uint16_t(pos + 1));
  } else {
    assignment(in, pos);
  }
  return true;
}

// The first byte from pos that is neither a space nor a colon.
[[gnu::noinline]] uint16_t skip_separators(const BasicMemory& mem, uint16_t pos) {
  for (uint32_t n = 0; n < 0x10000; ++n, pos = uint16_t(pos + 1)) {
    const uint8_t b = mem.byte(pos);
    if (b != ' ' && b != ':') break;
  }
  return pos;
}

// Whether entry holds the decoded form of the statement at pos: made for
// it in this epoch. Only text that may be cached is ever decoded, so a
// valid entry needs no test of where pos lies.
inline bool decoded_here(const Interpreter& in, const DecodedStatement& entry, uint16_t pos) {
  return entry.text == pos && entry.epoch == in.mem.writes().epoch() && in.caches.enabled();
}

// The loop proper; returns only after an FN body's `=`.
void run_statements(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  for (;;) {
    in.ws.set_current_statement(pos);
    statement_poll(in);
    uint8_t b = mem.byte(pos);
    if (b == ' ' || b == ':') [[unlikely]] {
      pos = skip_separators(mem, pos);
      b = mem.byte(pos);
    }
    if (b == kCR) {
      // A new line starts afresh: its first statement is the current one.
      pos = next_line(in, uint16_t(pos + 1));
      continue;
    }
    // The statement's decoded form when it has one (decoded now if the
    // entry is not of this epoch); else its handler reads the text.
    DecodedStatement& entry = in.statements.slot(pos);
    bool decoded = decoded_here(in, entry, pos);
    if (!decoded) [[unlikely]] {
      decoded = in.caches.enabled() && is_cached_text(pos, in.sp);
      if (decoded) decode_statement(in, entry, pos);
    }
    if (decoded && entry.kind != DecodedKind::kText) [[likely]] {
      pos = run_decoded_statement(in, entry);
      continue;
    }
    uint16_t at = pos;
    if (!run_from_text(in, b, at)) return;
    pos = at;
  }
}

}  // namespace

void statement_loop(Interpreter& in, uint16_t pos, uint32_t region_top) {
  for (;;) {
    try {
      run_statements(in, pos);
      return;
    } catch (const BasicError& e) {
      if (!error_is_trapped(in, e, region_top)) throw;
      pos = enter_error_handler(in, e);
    }
  }
}

void trace_line(Interpreter& in, uint16_t number) {
  print_char(in, '[');
  print_decimal(in, number);
  print_char(in, ']');
  print_char(in, ' ');
}

uint16_t expect_end_of_statement(const Interpreter& in, uint16_t pos) {
  if (!end_of_statement(in, pos)) signal_error(err::kSyntax);
  return pos;
}

// Both scans give up after one trip round memory, which only damaged
// memory can need.
uint16_t skip_statement(const Interpreter& in, uint16_t pos) {
  for (uint32_t n = 0; n < 0x10000; ++n, pos = uint16_t(pos + 1)) {
    uint8_t b = in.mem.byte(pos);
    if (b == ':' || b == kCR || b == tok::kElse) break;
  }
  return pos;
}

uint16_t skip_to_line_end(const Interpreter& in, uint16_t pos) {
  for (uint32_t n = 0; n < 0x10000 && in.mem.byte(pos) != kCR; ++n) pos = uint16_t(pos + 1);
  return pos;
}

}  // namespace kvo
