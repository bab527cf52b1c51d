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

// Steps 1 and 2 of every statement: current_statement, the statement poll.
[[gnu::always_inline]] inline void start_statement(Interpreter& in, uint16_t pos) {
  Clock& clock = in.pc.clock;
  Workspace ws(in.mem);
  ws.set_current_statement(pos);
  statement_poll(in, ws, clock);
}

// Whether a link still holds: nothing it watches written, no entry made.
[[gnu::always_inline]] inline bool holds(const Interpreter& in, const Successor& link, const WriteTracker& writes) {
  return link.generation == in.statements.generation() && link.epoch == writes.epoch();
}
inline bool holds(const Interpreter& in, const Successor& link) { return holds(in, link, in.mem.writes()); }

// next_line for a line a link enters: its length byte is watched, so it is
// no end marker; TRACE as next_line prints it.
[[gnu::always_inline]] inline uint16_t enter_linked_line(Interpreter& in, uint16_t line) {
  const uint16_t limit = in.ws.trace_limit();
  if (limit != 0) [[unlikely]] {
    const uint16_t number = line_number_at(in.mem, line);
    if (number <= limit) trace_line(in, number);
  }
  return uint16_t(line + kLineTextOffset);
}

// The link of `last` from pos that holds, or nullptr. writes is the memory
// view's tracker, taken by the caller.
[[gnu::always_inline]] inline const Successor* link_from(const Interpreter& in, const DecodedStatement& last, uint16_t pos,
                                                         const WriteTracker& writes) {
  const Successor* link = &last.next[0];
  if (link->from != pos) {
    link = &last.next[1];
    if (link->from != pos) return nullptr;
  }
  return holds(in, *link, writes) ? link : nullptr;
}

// A link that enters a line makes that line's start on the way (TRACE,
// then the head of the statement there, pos moved to it), as the loop does
// at a CR; whether it still holds after them.
[[gnu::always_inline]] inline bool enter_line_of(Interpreter& in, const Successor& link, uint16_t& pos) {
  pos = enter_linked_line(in, link.line);
  start_statement(in, pos);
  return holds(in, link);
}

// Where the loop came from when it found a statement: the start `from`,
// and the line it entered on the way (kNoLine: none).
constexpr uint32_t kNoLine = 0x10000;
struct Start {
  uint16_t from;
  uint32_t line;
};

// Links owner to the entry `to`, valid now, found at `at` from `start`: the
// bytes from there to `to` (spaces, colons and a line's CR and header) are
// watched. The newest link goes first; the other one kept is the latest
// from another place.
void link(Interpreter& in, DecodedStatement& owner, Start start, uint16_t at, DecodedStatement& to) {
  WriteTracker& writes = in.mem.writes();
  const uint8_t flags = uint8_t((start.line != kNoLine ? Successor::kEntersLine : 0) |
                                (to.kind == DecodedKind::kText ? Successor::kToText : 0));
  const Successor made{writes.epoch(), in.statements.generation(), start.from, uint16_t(start.line), flags, &to};
  Successor& first = owner.next[0];
  if (first.from == made.from && first.to == made.to && first.flags == flags && first.line == made.line &&
      holds(in, first))
    return;
  // A decoded entry watches its own first byte; for one left to its text
  // the link watches it, since the loop reads the statement from there.
  const uint32_t watched = uint16_t(at - start.from) + (to.kind == DecodedKind::kText ? 1u : 0u);
  if (watched != 0) writes.watch(start.from, watched);
  if (first.from != made.from) owner.next[1] = first;
  first = made;
}

// The loop proper; returns only after an FN body's `=`.
void run_statements(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  StatementCache& statements = in.statements;
  // The statement that ran last (its entry, decoded or left to its text),
  // whose links say where the next one is. At the start it is the loop's
  // start entry (an FN body starts at the same place every time); after a
  // statement that has no entry (text that is not cached) and after a CR
  // it is the entry that has no links, so that the next statement is
  // looked up (and linked, after a CR, from the start before it in
  // `crossed`'s links; none when a second CR followed or no entry came
  // before).
  DecodedStatement* const unlinked = &statements.unlinked();
  DecodedStatement* last = &statements.loop_start();
  DecodedStatement* crossed = nullptr;
  Start crossed_from{0, kNoLine};
  for (;;) {
    const WriteTracker& writes = mem.writes();
    start_statement(in, pos);
    const Successor* linked = link_from(in, *last, pos, writes);
    DecodedStatement* entry;
    if (linked != nullptr && linked->flags == 0) [[likely]] {
      entry = linked->to;
    } else if (linked != nullptr && linked->flags == Successor::kEntersLine && enter_line_of(in, *linked, pos)) {
      entry = linked->to;  // the decoded statement that starts the next line
    } else {
      // A link to a statement run from its text, or none that holds.
      entry = nullptr;
      if (linked != nullptr && (linked->flags & Successor::kToText)) {
        if (!(linked->flags & Successor::kEntersLine) || enter_line_of(in, *linked, pos)) entry = linked->to;
      }
      uint8_t b;
      if (entry != nullptr) {
        pos = entry->text;
        b = mem.byte(pos);
      } else {
        const uint16_t start = pos;
        b = mem.byte(pos);
        if (b == ' ' || b == ':') [[unlikely]] {
          pos = skip_separators(mem, pos);
          b = mem.byte(pos);
        }
        if (b == kCR) {
          // A new line starts afresh: its first statement is the current one.
          if (crossed_from.line == kNoLine) {
            crossed = last != unlinked ? last : nullptr;
            crossed_from = {start, uint16_t(pos + 1)};
          } else {
            crossed = nullptr;  // a link crosses one line only
          }
          last = unlinked;
          pos = next_line(in, uint16_t(pos + 1));
          continue;
        }
        DecodedStatement* owner = last != unlinked ? last : nullptr;
        Start from{start, kNoLine};
        if (crossed_from.line != kNoLine) {
          owner = crossed;
          from = crossed_from;
          crossed_from.line = kNoLine;
        }
        // The statement's decoded form when it has one (decoded now if the
        // entry is not of this epoch); else its handler reads the text.
        entry = &statements.slot(pos);
        if (decoded_here(in, *entry, pos)) [[likely]] {
          if (owner != nullptr) link(in, *owner, from, pos, *entry);
        } else if (in.caches.enabled() && is_cached_text(pos, in.sp)) {
          decode_statement(in, *entry, pos);
        } else {
          entry = nullptr;
        }
      }
      if (entry == nullptr || entry->kind == DecodedKind::kText) {
        // An entry left to its text keeps links like a decoded one.
        last = entry != nullptr ? entry : unlinked;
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
    last = entry;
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

// A body that is its `=` (DEF FNhit(P%)=...) returns without the loop when
// its statement start is quiet: the same start, the same `=`, and an
// error in them trapped as the loop traps it.
void run_one_line_function(Interpreter& in, uint16_t body, uint32_t region_top) {
  uint16_t pos = body;
  try {
    if (start_statement_if_quiet(in, body)) {
      function_return(in, after_spaces(in.mem, uint16_t(body + 1)));
      return;
    }
  } catch (const BasicError& e) {
    if (!error_is_trapped(in, e, region_top)) throw;
    pos = enter_error_handler(in, e);
  }
  statement_loop(in, pos, region_top);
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
