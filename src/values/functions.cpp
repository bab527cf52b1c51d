#include "values/functions.h"

#include <array>

#include "asm/call_statements.h"
#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/tokens.h"
#include "exec/procedures.h"
#include "os/channel_statements.h"
#include "os/clock_functions.h"
#include "os/keyboard_functions.h"
#include "values/expression_tables.h"
#include "values/maths.h"
#include "values/number_format.h"
#include "values/string_functions.h"
#include "values/variables.h"
#include "vdu/game_port.h"
#include "vdu/graphics_statements.h"
#include "vdu/screen_statements.h"

namespace kvo {
namespace {

// &8D and three bytes in &40-&7F holding a line number.
Value line_number(Interpreter& in, uint16_t& pos) { return Value::of(int_value(decode_line_number(in.mem, pos))); }

Value integer(int32_t v) { return Value::of(int_value(v)); }

Value page(Interpreter& in, uint16_t&) { return integer(in.ws.page()); }
Value lomem(Interpreter& in, uint16_t&) { return integer(in.ws.lomem()); }
Value himem(Interpreter& in, uint16_t&) { return integer(int32_t(in.ws.himem())); }
Value count(Interpreter& in, uint16_t&) { return integer(in.ws.count()); }
Value erl(Interpreter& in, uint16_t&) { return integer(in.ws.erl()); }
Value err_number(Interpreter& in, uint16_t&) { return integer(in.ws.err()); }
Value true_value(Interpreter&, uint16_t&) { return Value::of(kTrue); }
Value false_value(Interpreter&, uint16_t&) { return Value::of(kFalse); }
Value pi(Interpreter&, uint16_t&) { return Value::of(real_value(0x81, 0x490FDAA2)); }

// TOP is tokenised as TO followed by P.
Value to_p(Interpreter& in, uint16_t& pos) {
  if (in.mem.byte(pos) != 'P') signal_error(err::kSyntax);
  ++pos;
  const uint16_t top = in.ws.top();
  return integer(top == 0 ? 0x10000 : top);
}

// One numeric operand through the maths function of Token, as the table of
// functions that decoded expressions apply themselves gives it.
template <uint8_t Token>
Value maths(Interpreter& in, uint16_t& pos) {
  constexpr uint8_t kIndex = unary_function_index(Token);
  static_assert(kIndex < std::size(kUnaryFunctions));
  return Value::of(kUnaryFunctions[kIndex].apply(operand_number(in, pos)));
}

// RND alone steps the generator; RND( n ) with the bracket directly after.
Value rnd(Interpreter& in, uint16_t& pos) {
  if (in.mem.byte(pos) != '(') return Value::of(random_next(in.mem));
  ++pos;
  const Number n = evaluate_number(in, pos);
  expect_close_bracket(in, pos);
  return Value::of(random_call(in.mem, n));
}

Value asc(Interpreter& in, uint16_t& pos) {
  const StringRef s = operand_string(in, pos);
  return integer(s.length == 0 ? -1 : in.mem.byte(s.address));
}

Value len(Interpreter& in, uint16_t& pos) { return integer(operand_string(in, pos).length); }

Value chr(Interpreter& in, uint16_t& pos) {
  const uint8_t c = uint8_t(operand_integer(in, pos));
  in.mem.set_byte(kStringAccumulator, c);
  return Value::of(StringRef{kStringAccumulator, 1});
}

Value not_value(Interpreter& in, uint16_t& pos) { return integer(~operand_integer(in, pos)); }

// VAL and STR$ work on the accumulator's bytes, which never wrap.
uint8_t* accumulator_bytes(Interpreter& in) { return in.mem.base() + kStringAccumulator; }

Value val_function(Interpreter& in, uint16_t& pos) {
  const StringRef s = copy_to_accumulator(in, operand_string(in, pos));
  return Value::of(value_of_text(accumulator_bytes(in), s.length));
}

// STR$ n and STR$~ n, written in the accumulator.
Value str_function(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  const bool hex = in.mem.byte(pos) == '~';
  if (hex) ++pos;
  const Number n = operand_number(in, pos);
  const size_t length = hex ? format_hex(n, accumulator_bytes(in))
                            : format_number(n, str_format_spec(in.ws.print_format()), accumulator_bytes(in));
  in.mem.note_written(kStringAccumulator, uint32_t(length));
  return Value::of(StringRef{kStringAccumulator, uint8_t(length)});
}

// The handlers of tokens &8D to &C5, in token order.
constexpr std::array<FunctionHandler, kFunctionCount> kFunctions = {
    line_number,                // &8D line-number token
    openin_function,            // &8E OPENIN
    ptr_function,               // &8F PTR
    page,                       // &90 PAGE
    time_function,              // &91 TIME
    lomem,                      // &92 LOMEM
    himem,                      // &93 HIMEM
    maths<tok::kAbs>,           // &94 ABS
    maths<tok::kAcs>,           // &95 ACS
    fn_adval,                   // &96 ADVAL
    asc,                        // &97 ASC
    maths<tok::kAsn>,           // &98 ASN
    maths<tok::kAtn>,           // &99 ATN
    bget_function,              // &9A BGET
    maths<tok::kCos>,           // &9B COS
    count,                      // &9C COUNT
    maths<tok::kDeg>,           // &9D DEG
    erl,                        // &9E ERL
    err_number,                 // &9F ERR
    eval_function,              // &A0 EVAL
    maths<tok::kExp>,           // &A1 EXP
    ext_function,               // &A2 EXT
    false_value,                // &A3 FALSE
    call_function_body,         // &A4 FN
    get_function,               // &A5 GET
    inkey_function,             // &A6 INKEY
    instr_function,             // &A7 INSTR(
    maths<tok::kInt>,           // &A8 INT
    len,                        // &A9 LEN
    maths<tok::kLn>,            // &AA LN
    maths<tok::kLog>,           // &AB LOG
    not_value,                  // &AC NOT
    openup_function,            // &AD OPENUP
    openout_function,           // &AE OPENOUT
    pi,                         // &AF PI
    fn_point,                   // &B0 POINT(
    fn_pos,                     // &B1 POS
    maths<tok::kRad>,           // &B2 RAD
    rnd,                        // &B3 RND
    maths<tok::kSgn>,           // &B4 SGN
    maths<tok::kSin>,           // &B5 SIN
    maths<tok::kSqr>,           // &B6 SQR
    maths<tok::kTan>,           // &B7 TAN
    to_p,                       // &B8 TO (TOP)
    true_value,                 // &B9 TRUE
    usr_function,               // &BA USR
    val_function,               // &BB VAL
    fn_vpos,                    // &BC VPOS
    chr,                        // &BD CHR$
    get_string_function,        // &BE GET$
    inkey_string_function,      // &BF INKEY$
    left_function,              // &C0 LEFT$(
    mid_function,               // &C1 MID$(
    right_function,             // &C2 RIGHT$(
    str_function,               // &C3 STR$
    string_function,            // &C4 STRING$(
    eof_function,               // &C5 EOF
};
static_assert(kFunctionCount == 57);
static_assert(tok::kEof - kFirstFunctionToken == kFunctionCount - 1);

}  // namespace

Value call_function(Interpreter& in, uint8_t token, uint16_t& pos) {
  const unsigned index = unsigned(token) - kFirstFunctionToken;
  if (index >= kFunctions.size()) signal_error(err::kSyntax);
  return kFunctions[index](in, pos);
}


}  // namespace kvo
