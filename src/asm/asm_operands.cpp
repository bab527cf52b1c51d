/*
 * Parses one operand into its class, value and size. read_operand() tries the fixed operand words
 * first, then a bracketed address, then an expression, and the helpers finish whatever memory
 * syntax follows. They all advance the caller's pos and fill the same Operand, adding to its
 * value, so a displacement may stand before, inside or after the brackets. Segment prefixes go to
 * the emitter during parsing, which puts them ahead of the opcode that encode() emits later.
 */
#include "asm/asm_operands.h"

#include "asm/asm_words.h"
#include "core/errors.h"
#include "core/text_scan.h"

namespace kvo::assembler {

namespace {

constexpr uint8_t kSegmentPrefix[] = {0x26, 0x2E, 0x36, 0x3E};  // ES CS SS DS

constexpr bool is_separator(uint8_t c) { return c == ' ' || c == ','; }

// A missing bracket is no error: pos simply stays where it is.
void skip_close_bracket(const BasicMemory& mem, uint16_t& pos) {
  if (mem.byte(pos) == ']') ++pos;
}

// After a memory word ([BX+SI ... [BX): the closing bracket, and a
// displacement written inside it or straight after it ([BX+6], [BX]+6).
void read_memory_rest(Interpreter& in, uint16_t& pos, Operand& op, uint8_t form) {
  op.cls = form;
  const bool closed = in.mem.byte(pos) == ']';
  if (closed) {
    ++pos;
  } else {
    skip_spaces(in.mem, pos);
  }
  const uint8_t c = in.mem.byte(pos);
  // ends_statement() also accepts ']', so in "[BX ]" the bracket is met here and skipped. If the
  // bracket was already closed, a further ']' is left in place as the end of the block.
  if (is_separator(c) || ends_statement(c)) {
    if (!closed) skip_close_bracket(in.mem, pos);
    return;
  }
  // Added and not assigned: 6[BX+4] arrives with 6 in op.value and leaves with 10. The unsigned
  // sum wraps without undefined behaviour.
  op.value = int32_t(uint32_t(op.value) + uint32_t(evaluate_integer(in, pos)));
  if (!closed) {
    skip_spaces(in.mem, pos);
    skip_close_bracket(in.mem, pos);
  }
}

// [expression]: a direct address.
void read_direct(Interpreter& in, uint16_t& pos, Operand& op) {
  ++pos;
  op.cls = cls::kDirect;
  op.value = int32_t(uint32_t(op.value) + uint32_t(evaluate_integer(in, pos)));
  skip_spaces(in.mem, pos);
  skip_close_bracket(in.mem, pos);
}

// A displacement written before the bracket (6[BX]): a memory word must follow.
void read_memory_after_displacement(Interpreter& in, uint16_t& pos, Operand& op) {
  // Matching works on a copy, so pos moves only once a memory word is confirmed.
  uint16_t p = pos;
  const std::optional<Word> w = match_operand_word(in.mem, p, Word::MemBXSI);
  if (!w || !cls::is_memory_form(uint8_t(*w))) signal_error(err::kSyntax);
  pos = p;
  read_memory_rest(in, pos, op, uint8_t(*w));
}

// What may follow BYTE PTR, WORD PTR or a segment override: memory only
// (and, after a size, a segment override before it).
void read_memory_only(Interpreter& in, uint16_t& pos, Operand& op, Emitter& out, bool override_allowed) {
  skip_spaces(in.mem, pos);
  uint16_t p = pos;
  if (const std::optional<Word> w = match_operand_word(in.mem, p, Word::MemBXSI)) {
    const auto c = uint8_t(*w);
    if (cls::is_memory_form(c)) {
      pos = p;
      return read_memory_rest(in, pos, op, c);
    }
    if (cls::is_segment(c) && override_allowed && in.mem.byte(p) == ':') {
      out.byte(kSegmentPrefix[c - cls::kES]);
      pos = uint16_t(p + 1);
      // Passing false means a second override, as in ES:DS:[BX], ends in "Syntax error".
      return read_memory_only(in, pos, op, out, false);
    }
    signal_error(err::kSyntax);
  }
  if (in.mem.byte(pos) == '[') return read_direct(in, pos, op);
  if (match_operand_word(in.mem, p)) signal_error(err::kSyntax);  // a register is no memory
  if (ends_statement(in.mem.byte(pos)) || is_separator(in.mem.byte(pos))) signal_error(err::kSyntax);
  op.value = evaluate_integer(in, pos);
  if (in.mem.byte(pos) != '[') signal_error(err::kSyntax);
  read_memory_after_displacement(in, pos, op);
}

}  // namespace

void skip_separators(const BasicMemory& mem, uint16_t& pos) {
  // pos wraps at 64K, so the count is what ends the loop if memory holds nothing but separators.
  for (unsigned n = 0; n < 0x10000 && is_separator(mem.byte(pos)); ++n) ++pos;
}

Operand read_operand(Interpreter& in, uint16_t& pos, Emitter& out) {
  BasicMemory& mem = in.mem;
  skip_separators(mem, pos);
  Operand op;
  uint16_t p = pos;
  // Operand words come before expressions, so text that matches a register name is not evaluated
  // as a variable.
  if (const std::optional<Word> w = match_operand_word(mem, p)) {
    const auto c = uint8_t(*w);
    pos = p;
    if (cls::is_register(c)) {
      op.cls = c;
    } else if (cls::is_memory_form(c)) {
      read_memory_rest(in, pos, op, c);
    } else if (cls::is_segment(c)) {
      if (mem.byte(pos) == ':') {
        out.byte(kSegmentPrefix[c - cls::kES]);
        ++pos;
        read_memory_only(in, pos, op, out, false);
      } else {
        op.cls = c;
      }
    } else {
      op.size = *w == Word::BytePtr ? Size::kByte : Size::kWord;
      read_memory_only(in, pos, op, out, true);
    }
    return op;
  }
  const uint8_t c = mem.byte(pos);
  if (c == '[') {
    read_direct(in, pos, op);
    return op;
  }
  // The class stays kNone, which is what the table's forms without an operand are matched against.
  if (ends_statement(c)) return op;  // no operand
  const Value v = evaluate(in, pos);
  op.cls = cls::kImmediate;
  if (v.is_string) {
    op.is_string = true;
    op.string = v.string;
    return op;
  }
  op.value = to_int32(v.number);
  // In 6[BX] the number just read turns out to be a displacement; the call replaces the immediate
  // class with the memory form.
  if (mem.byte(pos) == '[') read_memory_after_displacement(in, pos, op);
  return op;
}

}  // namespace kvo::assembler
