#include "values/evaluator.h"

#include <gtest/gtest.h>

#include <array>

#include "exec/machine_stack.h"
#include "values/arrays.h"
#include "values/functions.h"
#include "values/basic_text_fixture.h"

namespace kvo::test {
namespace {

using EvaluatorTest = BasicTextTest;

struct IntCase {
  const char* label;
  std::string text;
  int32_t value;
};

TEST_F(EvaluatorTest, PrecedenceAndAssociativity) {
  const IntCase cases[] = {
      {"mul before add", "1+2*3", 7},
      {"brackets", "(1+2)*3", 9},
      {"power left to right", "2^3^2", 64},
      {"unary minus binds to the operand", "-2^2", 4},
      {"MOD and * share a level", "7 " + MOD + "4*2", 6},
      {"DIV left to right", "100 " + DIV + " 7 " + DIV + " 2", 7},
      {"subtraction left to right", "10-2-3", 5},
      {"comparison yields TRUE", "1<2", -1},
      {"comparison yields FALSE", "2<1", 0},
      {"comparisons bind tighter than AND", "1<2 " + AND + " 3<4", -1},
      {"OR and EOR left to right", "1 " + OR + " 2 " + EOR + " 3", 0},
      {"AND binds tighter than OR", "1 " + OR + " 2 " + AND + " 3", 3},
      {"NOT takes one operand", NOT + "1=1", 0},
      {"NOT 0", NOT + "0", -1},
      {"arithmetic inside comparison", "1+1=2", -1},
      {"unary plus", "+5-+2", 3},
      {"double negation", "--3", 3},
      {"spaces everywhere", "  1 +  2 * ( 3 - 1 ) ", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.text), I(c.value)) << c.label;
}

TEST_F(EvaluatorTest, ComparisonPairsAreSets) {
  struct Case {
    const char* op;
    bool lt, eq, gt;  // outcome for 1 op 2, 2 op 2, 3 op 2
  } cases[] = {
      {"=", false, true, false},  {"<", true, false, false},  {">", false, false, true},
      {"<=", true, true, false},  {"=<", true, true, false},  {"< =", true, true, false},
      {">=", false, true, true},  {"=>", false, true, true},  {"<>", true, false, true},
      {"><", true, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number(std::string("1") + c.op + "2"), c.lt ? kTrue : kFalse) << c.op;
    EXPECT_EQ(number(std::string("2") + c.op + "2"), c.eq ? kTrue : kFalse) << c.op;
    EXPECT_EQ(number(std::string("3") + c.op + "2"), c.gt ? kTrue : kFalse) << c.op;
    EXPECT_EQ(number(std::string("\"B\"") + c.op + "\"AB\""), c.gt ? kTrue : kFalse) << c.op;
  }
  for (const char* doubled : {"1==1", "1<<1", "1>>1", "1= =1"}) EXPECT_EQ(eval_error(doubled), 16) << doubled;
}

TEST_F(EvaluatorTest, OneComparisonPerLevel) {
  EXPECT_EQ(number("1=1=0"), kTrue);
  EXPECT_EQ(stopped_at(), 3);  // the second '=' is left for the caller
  EXPECT_EQ(number("1 " + AND + " 2=2=2"), I(1));
  EXPECT_EQ(stopped_at(), 7);
  // After a comparison only AND, OR and EOR can continue the expression.
  EXPECT_EQ(number("\"A\"=\"A\"*2"), kTrue);
  EXPECT_EQ(stopped_at(), 7);
}

TEST_F(EvaluatorTest, RealsFromTheArithmetic) {
  EXPECT_EQ(number("7/2"), R(0x81, 0x60000000));
  EXPECT_EQ(number("2147483647+1"), R(0x9F, 0x00000000));
  EXPECT_EQ(number(NOT + "(3/2)"), I(-2));
  EXPECT_EQ(number("1=2/2"), kTrue);
  EXPECT_EQ(number(PI), R(0x81, 0x490FDAA2));
  EXPECT_EQ(number(SQR + "16"), R(0x82, 0x00000000));
  EXPECT_EQ(number(INT + "(-5/2)"), I(-3));
  EXPECT_EQ(number(ABS + "-&80000000"), I(int32_t(0x80000000)));
  EXPECT_EQ(number(ABS + "(-5/2)"), R(0x81, 0x20000000));
}

TEST_F(EvaluatorTest, TypeRules) {
  const std::string mismatches[] = {
      "\"A\"+1", "1+\"A\"", "\"A\"=1", "1=\"A\"", "-\"A\"", "1 " + AND + " \"A\"", "2*\"A\"",
  };
  for (const auto& t : mismatches) EXPECT_EQ(eval_error(t), 6) << t;
  // A string left operand stops at a numeric operator, leaving it unread.
  EXPECT_EQ(string("\"AB\"*2"), "AB");
  EXPECT_EQ(stopped_at(), 4);
  EXPECT_EQ(string("\"A\"+\"B\"-1"), "AB");
  EXPECT_EQ(stopped_at(), 7);
}

TEST_F(EvaluatorTest, StringComparison) {
  const IntCase cases[] = {
      {"first difference", "\"ABC\"<\"ABD\"", -1}, {"prefix is less", "\"AB\"<\"ABC\"", -1},
      {"first byte decides", "\"B\">\"ABC\"", -1}, {"empty strings equal", "\"\"=\"\"", -1},
      {"unsigned bytes", "\"a\">\"B\"", -1},       {"empty below anything", "\"\"<\"A\"", -1},
      {"not equal", "\"AB\"<>\"AB\"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.text), I(c.value)) << c.label;
}

TEST_F(EvaluatorTest, Concatenation) {
  EXPECT_EQ(string("\"AB\"+\"CD\""), "ABCD");
  EXPECT_EQ(string("\"A\"+(\"B\"+\"C\")+\"D\""), "ABCD");
  const std::string a127 = "\"" + std::string(127, 'x') + "\"";
  const std::string a128 = "\"" + std::string(128, 'y') + "\"";
  put(a127 + "+" + a128, 0x2000);
  pos = 0x2000;
  Value v = evaluate(in, pos);
  EXPECT_EQ(bytes(v.string), std::string(127, 'x') + std::string(128, 'y'));
  put(a128 + "+" + a128, 0x2000);
  pos = 0x2000;
  EXPECT_EQ(error_of([&] { evaluate(in, pos); }), 19);
}

TEST_F(EvaluatorTest, ConstantsAndLiterals) {
  const IntCase cases[] = {
      {"hex", "&FF", 255},
      {"hex all ones", "&FFFFFFFF", -1},
      {"hex high digit lost", "&123456789", 0x23456789},
      {"hex stops at lower case", "&1f", 1},
      {"line-number token 10", "\x8D\x54\x4A\x40", 10},
      {"line-number token 65535", "\x8D\x68\x7F\x7F", 65535},
      {"TRUE", TRUE, -1},
      {"FALSE", FALSE, 0},
      {"decimal", "123", 123},
  };
  for (const auto& c : cases) EXPECT_EQ(number(c.text), I(c.value)) << c.label;
  EXPECT_EQ(eval_error("&ff"), 28);
  EXPECT_EQ(eval_error("&"), 28);
  EXPECT_EQ(string("\"\"\"\""), "\"");
  EXPECT_EQ(string("\"A\"\"B\""), "A\"B");
  EXPECT_EQ(eval_error("\"ABC"), 9);
}

TEST_F(EvaluatorTest, StringResultsAreBuiltInTheAccumulator) {
  Value v = eval("\"HELLO\"");
  EXPECT_EQ(v.string.address, 0x0100);
  EXPECT_EQ(v.string.length, 5);
  StringRef copy = copy_to_accumulator(in, v.string);
  EXPECT_EQ(mem().byte(0x0105), 0x0D);
  EXPECT_EQ(bytes(copy), "HELLO");
}

TEST_F(EvaluatorTest, SimpleFunctions) {
  EXPECT_EQ(number(ASC + "\"\""), I(-1));
  EXPECT_EQ(number(ASC + "\"AB\""), I(65));
  EXPECT_EQ(number(LEN + "\"\""), I(0));
  EXPECT_EQ(number(LEN + "\"ABC\"+1"), I(4));
  EXPECT_EQ(string(CHR + "65"), "A");
  EXPECT_EQ(string(CHR + "321"), "A");
  EXPECT_EQ(string(CHR + "65+" + CHR + "66"), "AB");
  for (const std::string& t : {ASC + "1", LEN + "2", CHR + "\"A\"", NOT + "\"A\""}) EXPECT_EQ(eval_error(t), 6) << t;
}

TEST_F(EvaluatorTest, WorkspaceValues) {
  EXPECT_EQ(number(HIMEM), I(65536));
  EXPECT_EQ(number(PAGE), I(0x0900));
  EXPECT_EQ(number(LOMEM), I(0x0903));
  EXPECT_EQ(number(TO + "P-" + PAGE), I(3));
  EXPECT_EQ(eval_error(TO + "Q"), 16);
  in.ws.set_himem(0x8000);
  EXPECT_EQ(number(HIMEM), I(0x8000));
  in.ws.set_err(42);
  in.ws.set_erl(65535);
  EXPECT_EQ(number("\x9F"), I(42));
  EXPECT_EQ(number("\x9E"), I(65535));
}

TEST_F(EvaluatorTest, MisplacedKeywordsAndCharacters) {
  for (const std::string& t : {std::string("\xF1"), AND + "1", std::string("\x8B"), std::string(")"),
                               std::string(","), std::string(""), std::string("@")})
    EXPECT_EQ(eval_error(t), 16) << int(uint8_t(t.empty() ? 0 : t[0]));
  EXPECT_EQ(eval_error("(1+2"), 27);
}

TEST_F(EvaluatorTest, UnknownVariables) {
  EXPECT_EQ(eval_error("NOSUCH"), 26);
  // A pass with OPT bit 1 clear reads unknown names as P%.
  in.ws.set_list_options(0x07);
  mem().set_dword(0x0040, 0x5000);
  EXPECT_EQ(number("LABEL$+1"), I(0x5001));
  in.ws.set_list_options(0x27);
  EXPECT_EQ(eval_error("LABEL"), 26);
}

TEST_F(EvaluatorTest, EntryPointsCheckTypes) {
  pos = put("\"A\"");
  EXPECT_EQ(error_of([&] { evaluate_number(in, pos); }), 6);
  pos = put("1");
  EXPECT_EQ(error_of([&] { evaluate_string(in, pos); }), 6);
  pos = put("7/2");
  EXPECT_EQ(evaluate_integer(in, pos), 3);
  pos = put("2147483647+1");
  EXPECT_EQ(error_of([&] { evaluate_integer(in, pos); }), 20);
  pos = put("SIN");  // a name, not the keyword
  EXPECT_EQ(error_of([&] { operand_number(in, pos); }), 26);
  pos = put("3+4");
  EXPECT_EQ(operand_integer(in, pos), 3);
  EXPECT_EQ(stopped_at(), 1);
}

TEST_F(EvaluatorTest, StackIsBalancedAfterEvaluation) {
  for (const std::string& t : {std::string("1+2*3^4-5"), std::string("\"A\"+\"B\"<\"C\""),
                               LEFT + "\"ABC\",2)+" + MID + "\"XYZ\",2)", INSTR + "\"AB\",\"B\",1)"}) {
    eval(t);
    EXPECT_EQ(in.sp, 0x10000u) << t;
  }
}

// Nesting is bounded by the machine stack's room check, not the host stack.
TEST_F(EvaluatorTest, DeepNestingEndsInNoRoom) {
  const struct {
    const char* label;
    std::string open, close;
  } shapes[] = {
      {"brackets", "(", ")"},
      {"pending numbers", "1+(", ")"},
      {"pending strings", "\"ABCDEFGH\"+(", ")"},
      {"unary minus", "-", ""},
      {"function operands", ABS, ""},
  };
  for (const auto& s : shapes) {
    std::string text;
    for (int i = 0; i < 6000 && text.size() + s.open.size() < 0x6000; ++i) text += s.open;
    text += "1";
    put(text, 0x0A00);
    in.ws.set_heap_top(0x7000);
    in.sp = 0xA000;
    pos = 0x0A00;
    EXPECT_EQ(error_of([&] { evaluate(in, pos); }), 0) << s.label;
  }
}

// A machine for comparing runs with the caches on and off.
struct CacheMachine : BasicTextTest {
  explicit CacheMachine(bool caches) { in.caches.set_enabled(caches); }
  void TestBody() override {}
  using BasicTextTest::in;
  using BasicTextTest::let;
  using BasicTextTest::put;
  void dim(const std::string& items) {
    pos = put(items);
    dim_statement(in, pos);
  }

  struct Outcome {
    int error;
    Number value;
    uint32_t sp;
    std::array<uint8_t, 12> below_stack;
    bool operator==(const Outcome&) const = default;
  };
  // evaluate_number at text, twice (the first run decodes, the second runs
  // the decoded steps), with the stack pointer at sp each time.
  // as_value: through evaluate() (arguments, `=`, PRINT).
  Outcome twice(uint16_t text, uint32_t sp, bool as_value = false) {
    Outcome o{};
    for (int run = 0; run < 2; ++run) {
      in.sp = sp;
      pos = text;
      o.error = error_of([&] { o.value = as_value ? evaluate(in, pos).number : evaluate_number(in, pos); });
    }
    o.sp = in.sp;
    for (size_t i = 0; i < o.below_stack.size(); ++i) o.below_stack[i] = mem().byte(uint16_t(sp - 12 + i));
    return o;
  }
  // The same, decoded first with the stack empty (a run that fails decodes
  // nothing), so that the second run is the decoded one wherever sp is.
  Outcome decoded_then(uint16_t text, uint32_t sp, bool as_value = false) {
    in.sp = 0x10000;
    pos = text;
    error_of([&] { evaluate_number(in, pos); });
    return twice(text, sp, as_value);
  }
};

// Short expressions (one operator, chains, two chains joined by an
// operator) with the stack at the edge of their room: the operand's room
// check or an operator's (made with the pending operand written) fails at
// the same stack pointers with the same bytes written.
TEST(DecodedExpressionTest, RoomChecksAtTheEdgeMatchTheText) {
  const std::vector<std::string> texts = {"A%+1", "A%<B%",   "A%*1000000", "X-1",  "7>=B%", "A%",
                                          "X/3",  "A%+B%*3", "A%<1 " + OR + " B%>2*X", "X*2+3-A%/B%"};
  for (const std::string& text : texts) {
    for (uint32_t sp = 0x71FC; sp <= 0x7214; ++sp) {
      CacheMachine with(true), without(false);
      for (CacheMachine* m : {&with, &without}) {
        m->put(text, 0x0A00);
        m->let("A%=&12345678");
        m->let("B%=3");
        m->let("X=2.5");
        m->in.ws.set_heap_top(0x7000);
      }
      EXPECT_EQ(with.twice(0x0A00, sp), without.twice(0x0A00, sp)) << text << " sp &" << std::hex << sp;
      EXPECT_EQ(with.decoded_then(0x0A00, sp), without.decoded_then(0x0A00, sp)) << text << " sp &" << std::hex << sp;
      EXPECT_EQ(with.decoded_then(0x0A00, sp, true), without.decoded_then(0x0A00, sp, true))
          << text << " as a value, sp &" << std::hex << sp;
    }
  }
}

// Elements whose subscripts are chains, alone and joined by operators
// (B%(J%+1), B%(J%)>B%(J%+1), A%(J%,K%)<>0), give what the text gives:
// value or error (a subscript out of range, an overflowing sum, a zero
// divisor in a subscript), stack pointer and pending bytes, at stack
// pointers where a room check fails and clear of them.
TEST(DecodedExpressionTest, ElementSegmentsMatchTheText) {
  const std::vector<std::string> texts = {"B%(J%+1)",        "B%(J%)>B%(J%+1)", "B%(J%-1)*2+B%(K%)", "A%(J%,K%)<>0",
                                          "A%(J%-1,K%+1)*2", "X+A%(J%,K%*2)",   "B%(J%+1)-R(K%-J%)", "B%(J% DIV K%)",
                                          "R(J%/K%)+1",      "A%(J%+1,K%-1)+1"};
  const std::vector<std::vector<std::string>> assignments = {
      {"J%=2", "K%=1"}, {"J%=3", "K%=0"}, {"J%=6", "K%=4"}, {"J%=0", "K%=3"}, {"J%=&7FFFFFFF", "K%=2"}};
  for (const std::string& text : texts) {
    for (const auto& values : assignments) {
      for (uint32_t sp : {0x71FCu, 0x7206u, 0x720Cu, 0x7212u, 0x10000u}) {
        CacheMachine with(true), without(false);
        for (CacheMachine* m : {&with, &without}) {
          m->dim("A%(3,4),B%(6),R(5)");
          for (int i = 0; i <= 6; ++i) m->let("B%(" + std::to_string(i) + ")=" + std::to_string(i * 37 % 11 - 4));
          m->let("A%(2,1)=-9");
          m->let("R(1)=2.5");
          m->let("X=1.5");
          for (const std::string& a : values) m->let(a);
          m->put(text, 0x0A00);
          m->in.ws.set_heap_top(0x7000);
        }
        const std::string where = text + " with " + values[0] + " sp &" + std::to_string(sp);
        EXPECT_EQ(with.twice(0x0A00, sp), without.twice(0x0A00, sp)) << where;
        EXPECT_EQ(with.decoded_then(0x0A00, sp), without.decoded_then(0x0A00, sp)) << where;
        EXPECT_EQ(with.decoded_then(0x0A00, sp, true), without.decoded_then(0x0A00, sp, true)) << where << " as a value";
      }
    }
  }
}

// Each runner of a one-operator expression (a variable of either type or a
// constant on each side, every operator and relation) gives what the text
// gives: the value or error, the stack pointer and the pending operand's
// bytes, on integers, integers whose result overflows, reals, a zero
// divisor and equal operands.
TEST(DecodedExpressionTest, OneOperatorRunnersMatchTheText) {
  const std::vector<std::string> operators = {"+", "-", "*", "/", "^", AND, OR, EOR, DIV, MOD,
                                              "=", "<", ">", "<=", ">=", "<>"};
  const std::vector<std::string> lefts = {"A%", "X", "7", "1.5"}, rights = {"B%", "Y", "3", "0.5", "2147483647"};
  const std::vector<std::vector<std::string>> assignments = {
      {"A%=12", "B%=-5", "X=12", "Y=-5"},
      {"A%=&7FFFFFFF", "B%=&7FFFFFFF", "X=-2147483648", "Y=65536"},
      {"A%=-7", "B%=0", "X=2.5", "Y=0"},
      {"A%=3", "B%=3", "X=3", "Y=3"},
  };
  for (const auto& values : assignments) {
    CacheMachine with(true), without(false);
    for (CacheMachine* m : {&with, &without})
      for (const std::string& a : values) m->let(a);
    for (const std::string& op : operators) {
      for (const std::string& left : lefts) {
        for (const std::string& right : rights) {
          const std::string text = left + op + right;
          with.put(text, 0x0A00);
          without.put(text, 0x0A00);
          EXPECT_EQ(with.twice(0x0A00, 0x10000), without.twice(0x0A00, 0x10000)) << text << " with " << values[0];
          EXPECT_EQ(with.twice(0x0A00, 0x10000, true), without.twice(0x0A00, 0x10000, true))
              << text << " with " << values[0] << " as a value";
        }
      }
    }
  }
}

// A pending operand written over the text of another decoded expression
// moves the epoch, and that expression is read again from its new bytes.
TEST(DecodedExpressionTest, PendingOperandOverDecodedTextInvalidatesIt) {
  // One operator, a chain, two chains joined by an operator: each writes
  // the pending A% with '+' just below the stack first.
  for (const std::string writer : {"A%+1", "A%+1-0", "A%+B%*1"}) {
    CacheMachine with(true), without(false);
    for (CacheMachine* m : {&with, &without}) {
      m->put(writer, 0x0A00);
      m->put("B%+2", 0x0E00);
      m->let("A%=&2B373320");  // the pending bytes: '+', 0, then " 3+" and a space
      m->let("B%=5");
    }
    const CacheMachine::Outcome decoded = with.twice(0x0E00, 0x10000);
    EXPECT_EQ(decoded.value, int_value(7));
    EXPECT_EQ(decoded, without.twice(0x0E00, 0x10000));
    const uint32_t epoch = with.in.mem.writes().epoch();
    EXPECT_EQ(with.decoded_then(0x0A00, 0x0E06), without.decoded_then(0x0A00, 0x0E06)) << writer;
    EXPECT_NE(with.in.mem.writes().epoch(), epoch) << writer;
    EXPECT_EQ(with.twice(0x0E00, 0x10000), without.twice(0x0E00, 0x10000)) << writer;
  }
}

}  // namespace
}  // namespace kvo::test

namespace kvo::test {
namespace {

// Expressions typed as a user would type them, through the tokeniser.
class TypedExpressionTest : public BasicTextTest {
 protected:
  Number typed_number(const std::string& text) { return number(typed(text)); }
  std::string typed_string(const std::string& text) { return string(typed(text)); }
  int typed_error(const std::string& text) { return eval_error(typed(text)); }
};

TEST_F(TypedExpressionTest, DecimalLiterals) {
  EXPECT_EQ(typed_number("1.5*2"), R(0x81, 0x40000000));
  EXPECT_EQ(typed_number(".5"), R(0x7F, 0x00000000));
  EXPECT_EQ(typed_number("1E3"), R(0x89, 0x7A000000));
  EXPECT_EQ(typed_number("2147483648"), R(0x9F, 0x00000000));
  EXPECT_EQ(typed_number("007"), I(7));
  EXPECT_EQ(typed_number("ABS -2147483648"), R(0x9F, 0x00000000));  // typed, it is a real
  EXPECT_EQ(typed_number("NOT 1.5"), I(-2));
  EXPECT_EQ(typed_error("1E39"), 20);
}

TEST_F(TypedExpressionTest, ValAndStr) {
  EXPECT_EQ(typed_number("VAL \" -12abc\""), I(-12));
  EXPECT_EQ(typed_number("VAL \"- 5\""), I(0));
  EXPECT_EQ(typed_number("VAL \"&10\""), I(0));
  EXPECT_EQ(typed_number("VAL \"1E5\""), R(0x90, 0x43500000));
  EXPECT_EQ(typed_error("VAL 1"), 6);
  EXPECT_EQ(typed_string("STR$ (1/3)"), "0.333333333");
  EXPECT_EQ(typed_string("STR$~255"), "FF");
  EXPECT_EQ(typed_string("STR$~-1"), "FFFFFFFF");
  EXPECT_EQ(typed_string("STR$ 12+\"!\""), "12!");
  EXPECT_EQ(typed_error("STR$ \"A\""), 6);
  in.ws.set_print_format(0x0002030A);  // F3, but STR$'s switch is off
  EXPECT_EQ(typed_string("STR$ (1/3)"), "0.333333333");
  in.ws.set_print_format(0x0102030A);
  EXPECT_EQ(typed_string("STR$ (1/3)"), "0.333");
}

TEST_F(TypedExpressionTest, Eval) {
  let(typed("A$=\"Q\""));
  EXPECT_EQ(typed_number("EVAL(\"1+2\")"), I(3));
  EXPECT_EQ(typed_string("EVAL(\"A$+\"\"X\"\"\")"), "QX");
  EXPECT_EQ(typed_number("EVAL(\"SIN 0\")"), I(0));
  EXPECT_EQ(typed_number("10+EVAL(\"EVAL(\"\"2*3\"\")\")"), I(16));
  EXPECT_EQ(typed_number("EVAL \"1\" + 1"), I(2));  // one operand
  EXPECT_EQ(in.sp, 0x10000u);
  EXPECT_EQ(typed_error("EVAL(\"\")"), 16);
  EXPECT_EQ(typed_error("EVAL(1)"), 6);
}

TEST_F(TypedExpressionTest, KeywordsInTypedText) {
  EXPECT_EQ(typed_number("TOP-PAGE"), I(3));
  EXPECT_EQ(typed_number("7 MOD 4*2"), I(6));
  EXPECT_EQ(typed_number("RND(-5)"), I(-5));
  EXPECT_EQ(mem().word(0x00F6), 0xFFFB);
  EXPECT_EQ(typed_number("SGN -3"), I(-1));
  EXPECT_EQ(typed_number("INT 2.5"), I(2));
  EXPECT_EQ(typed_number("&FF AND 3"), I(3));
}

}  // namespace
}  // namespace kvo::test
