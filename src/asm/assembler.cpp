#include "asm/assembler.h"

#include <exception>

#include "asm/asm_emitter.h"
#include "asm/asm_encoder.h"
#include "asm/asm_listing.h"
#include "asm/asm_operands.h"
#include "asm/asm_words.h"
#include "core/errors.h"
#include "core/program_store.h"
#include "exec/statement_loop.h"
#include "os/escape.h"
#include "values/variables.h"

namespace kvo {

using namespace assembler;

namespace {


// .name: the variable (created when new) gets P%. A label already set is
// an error in a first pass, where every label starts from zero.
TextSpan define_label(Interpreter& in, uint16_t& pos, uint16_t address) {
  const uint16_t begin = pos++;
  const VariableRef ref = find_or_create_variable(in, pos);
  if (is_string_type(ref.type)) signal_error(err::kTypeMismatch);
  if (!(opt_value(in) & opt::kReportErrors) && !load_numeric(in, ref).is_zero()) signal_error(err::kMultipleLabel);
  store_number(in, ref, int_value(address));
  return {begin, pos};
}

// Reads the mnemonic, emitting prefixes (LOCK, REP...) as they come.
Mn read_mnemonic(Interpreter& in, uint16_t& pos, Emitter& out) {
  for (;;) {
    const std::optional<Mn> m = match_mnemonic(in.mem, pos);
    if (!m) signal_error(err::kSyntax);
    const uint8_t prefix = prefix_byte(*m);
    if (prefix == 0) return *m;
    out.byte(prefix);
    skip_separators(in.mem, pos);
  }
}

// A semicolon or backslash starts a comment that runs to the next colon or CR.
uint16_t skip_comment(const BasicMemory& mem, uint16_t pos) {
  const uint8_t c = mem.byte(pos);
  if (c != ';' && c != '\\') return pos;
  for (unsigned n = 0; n < 0x10000 && mem.byte(pos) != ':' && mem.byte(pos) != kCR; ++n) ++pos;
  return pos;
}

// An error leaves the block as `]` does: with the OPT value 3, so that an
// ON ERROR handler's own names are not read as P% (OPT bit 1 clear).
class BlockExit {
 public:
  explicit BlockExit(Interpreter& in) : in_(in), exceptions_(std::uncaught_exceptions()) {}
  ~BlockExit() {
    if (std::uncaught_exceptions() > exceptions_) set_opt_value(in_, opt::kAfterBlock);
  }
  BlockExit(const BlockExit&) = delete;
  BlockExit& operator=(const BlockExit&) = delete;

 private:
  Interpreter& in_;
  int exceptions_;
};

}  // namespace

uint16_t assemble_statement(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  Emitter out(in);
  TextSpan label;
  if (mem.byte(pos) == '.') label = define_label(in, pos, out.start_address());
  skip_separators(mem, pos);
  const uint16_t text_begin = pos;
  if (!ends_statement(mem.byte(pos))) {
    const Mn mnemonic = read_mnemonic(in, pos, out);
    const Operand op1 = read_operand(in, pos, out);
    const Operand op2 = read_operand(in, pos, out);
    const Form* form = find_form(mnemonic, op1.cls, op2.cls);
    if (form == nullptr) signal_error(err::kSyntax);
    encode(in, out, *form, op1, op2);
    skip_separators(mem, pos);
    if (!ends_statement(mem.byte(pos))) signal_error(err::kSyntax);
  }
  pos = skip_comment(mem, pos);
  if (opt_value(in) & opt::kList) list_statement(in, out, label, {text_begin, pos});
  return pos;
}

uint16_t assemble(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  const BlockExit block_exit(in);
  in.ws.set_current_statement(pos);
  escape_poll(in);
  escape_check(in);
  for (;;) {
    skip_spaces(mem, pos);
    const uint8_t c = mem.byte(pos);
    if (c == ':') {
      ++pos;
    } else if (c == ']') {
      set_opt_value(in, opt::kAfterBlock);
      return uint16_t(pos + 1);
    } else if (c == kCR) {
      pos = next_line(in, uint16_t(pos + 1));
    } else {
      in.ws.set_current_statement(pos);
      pos = assemble_statement(in, pos);
    }
  }
}

}  // namespace kvo
