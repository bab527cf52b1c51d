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

// The statement at pos (first byte b: not a space, colon, CR or `=`) from
// its text, as its handler reads it. Out of line, so that the loop keeps
// its position in a register.
[[gnu::noinline]] void run_from_text(Interpreter& in, uint8_t b, uint16_t& pos) {
  const BasicMemory& mem = in.mem;
  if (b >= tok::kFirstStatement) {
    pos = kStatementTable[b - tok::kFirstStatement](in, after_spaces(mem, uint16_t(pos + 1)));
  } else if (b == tok::kElse) {
    pos = skip_to_line_end(in, pos);
  } else if (b == '*') {
    star_command(in, uint16_t(pos + 1));
    pos = skip_to_line_end(in, pos);
  } else if (b == '[') {
    pos = assemble(in, uint16_t(pos + 1));
  } else {
    assignment(in, pos);
  }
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

// The decoded statement run last, for the link to its successor.
struct LastDecoded {
  DecodedStatement* entry = nullptr;
  uint32_t generation = 0;  // the statement cache's generation when it ended

  // Its link, if it says where the statement starting at pos is.
  DecodedStatement* successor(Interpreter& in, uint16_t pos) const {
    if (entry == nullptr) return nullptr;
    const Successor& next = entry->next;
    if (next.from != pos || next.generation != in.statements.generation() || next.epoch != in.mem.writes().epoch())
      return nullptr;
    return &in.statements.slot(next.to);
  }
  // Links it to the decoded statement found at `to` from a start at `from`,
  // if nothing in the statement cache has changed since it ended (so that
  // it is still the entry that ran, and the one at `to` was valid already).
  void link(Interpreter& in, uint16_t from, uint16_t to) const {
    if (entry == nullptr || generation != in.statements.generation()) return;
    Successor& next = entry->next;
    if (next.from == from && next.to == to && next.generation == generation &&
        next.epoch == in.mem.writes().epoch())
      return;
    if (to != from) in.mem.writes().watch(from, uint16_t(to - from));
    next = {in.mem.writes().epoch(), generation, from, to};
  }
  void ran(Interpreter& in, DecodedStatement& e) {
    entry = &e;
    generation = in.statements.generation();
  }
};

// The loop proper; returns only after an FN body's `=`.
void run_statements(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  LastDecoded last;
  for (;;) {
    in.ws.set_current_statement(pos);
    statement_poll(in);
    // The statement that followed the last one here before, when the link
    // still holds: no text to read, no entry to look up.
    DecodedStatement* entry = last.successor(in, pos);
    if (entry == nullptr) [[unlikely]] {
      const uint16_t start = pos;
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
      entry = &in.statements.slot(pos);
      if (decoded_here(in, *entry, pos)) [[likely]] {
        if (entry->kind != DecodedKind::kText) last.link(in, start, pos);
      } else if (in.caches.enabled() && is_cached_text(pos, in.sp)) {
        decode_statement(in, *entry, pos);
      } else {
        entry = nullptr;
      }
      if (entry == nullptr || entry->kind == DecodedKind::kText) {
        last = {};
        // An FN body's `=` (every FN call ends with one): the loop's only return.
        if (b == '=') {
          if (function_return(in, after_spaces(mem, uint16_t(pos + 1)))) return;
          continue;
        }
        uint16_t at = pos;
        run_from_text(in, b, at);
        pos = at;
        continue;
      }
    }
    pos = run_decoded_statement(in, *entry);
    last.ran(in, *entry);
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
