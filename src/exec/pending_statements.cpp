#include "exec/pending_statements.h"

#include "core/errors.h"

namespace kvo {

uint16_t assignment(Interpreter&, uint16_t) { signal_error(err::kMistake); }
uint16_t assemble(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
void star_command(Interpreter&, uint16_t) { signal_error(254, "Bad command"); }

}  // namespace kvo

#include "values/evaluator.h"

namespace kvo {

// Until the evaluator lands: a decimal literal only.
int32_t evaluate_integer(Interpreter& in, uint16_t& pos) {
  while (in.mem.byte(pos) == ' ') ++pos;
  int32_t v = 0;
  bool any = false;
  while (in.mem.byte(pos) >= '0' && in.mem.byte(pos) <= '9') {
    v = v * 10 + (in.mem.byte(pos) - '0');
    ++pos;
    any = true;
  }
  if (!any) signal_error(err::kSyntax);
  return v;
}

// Until the evaluator lands: a string literal only.
int evaluate_string(Interpreter& in, uint16_t& pos) {
  while (in.mem.byte(pos) == ' ') ++pos;
  if (in.mem.byte(pos) != '"') signal_error(err::kTypeMismatch);
  ++pos;
  int n = 0;
  while (in.mem.byte(pos) != '"') {
    if (in.mem.byte(pos) == 13) signal_error(err::kMissingQuote);
    in.mem.set_byte(uint16_t(0x100 + n), in.mem.byte(pos));
    ++pos;
    if (++n == 255) break;
  }
  ++pos;
  return n;
}

}  // namespace kvo

namespace kvo {
void close_all_channels(Interpreter&) {}
uint16_t print_to_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint16_t input_from_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint32_t read_time_centiseconds(Interpreter&) { return 1; }
}  // namespace kvo
