#include "values/variables.h"

#include <gtest/gtest.h>

#include "values/basic_text_fixture.h"

namespace kvo::test {
namespace {

using VariablesTest = BasicTextTest;

// Bytes of memory as a string, for comparing record layouts.
std::string memory_bytes(BasicMemory& mem, uint16_t at, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += char(mem.byte(uint16_t(at + i)));
  return r;
}

TEST_F(VariablesTest, StaticIntegersLiveInTheWorkspace) {
  let("A%=1");
  EXPECT_EQ(memory_bytes(mem(), 0x0004, 4), std::string("\1\0\0\0", 4));
  let("Z%=-1");
  EXPECT_EQ(mem().dword(0x0068), 0xFFFFFFFFu);
  let("@%=&20A");
  EXPECT_EQ(in.ws.print_format(), 0x20Au);
  EXPECT_EQ(in.ws.heap_top(), 0x0903);  // no record for any of them
  EXPECT_EQ(number("!4"), I(1));
  // A%( is not A%: it is looked up in the list for A.
  pos = put("A%(1)");
  Lookup l = find_name(in, pos);
  EXPECT_EQ(l.status, LookupStatus::kNotFound);
  EXPECT_TRUE(l.is_array);
  EXPECT_EQ(l.link, variable_list_head_address(0));
}

TEST_F(VariablesTest, RecordLayout) {
  const uint16_t x = in.ws.heap_top();
  let("X=1");
  EXPECT_EQ(memory_bytes(mem(), x, 8), std::string("\0\0\0\1\0\0\0\0", 8));
  EXPECT_EQ(in.ws.variable_list_head('X' - 'A'), x);

  const uint16_t count = in.ws.heap_top();
  let("COUNT%=258");
  EXPECT_EQ(memory_bytes(mem(), count, 12), std::string("\0\0OUNT%\0\2\1\0\0", 12));
  EXPECT_EQ(in.ws.heap_top(), count + 12);

  const uint16_t s = in.ws.heap_top();
  let("s$=\"\"");
  EXPECT_EQ(memory_bytes(mem(), s, 8), std::string("\0\0$\0\0\0\0\0", 8));
  EXPECT_EQ(in.ws.variable_list_head(28 + 's' - 'a'), s);

  let("X=7/2");  // a real keeps its five bytes in the same record
  EXPECT_EQ(memory_bytes(mem(), x + 3, 5), std::string("\0\0\0\x60\x81", 5));
}

TEST_F(VariablesTest, ListsAreChainedInCreationOrder) {
  const uint16_t ab = in.ws.heap_top();
  let("AB=1");
  const uint16_t a = in.ws.heap_top();
  let("A=2");
  EXPECT_EQ(in.ws.variable_list_head(0), ab);
  EXPECT_EQ(mem().word(ab), a);
  EXPECT_EQ(mem().word(a), 0);
  EXPECT_EQ(number("A"), I(2));
  EXPECT_EQ(number("AB"), I(1));
  EXPECT_EQ(eval_error("AB$"), 26);
  EXPECT_EQ(eval_error("ABC"), 26);
  EXPECT_EQ(eval_error("A%"), kNoError);  // static, always there

  pos = put("ABC");
  Lookup l = find_name(in, pos);
  EXPECT_EQ(l.status, LookupStatus::kNotFound);
  EXPECT_EQ(l.link, a);  // a new record goes after the last one
  EXPECT_EQ(pos, kText);
}

TEST_F(VariablesTest, NameRules) {
  let("a=1");
  let("A=2");
  let("_x=3");
  let("`=4");
  let("Long_Name@9=5");
  EXPECT_EQ(number("a"), I(1));
  EXPECT_EQ(number("A"), I(2));
  EXPECT_EQ(number("_x"), I(3));
  EXPECT_EQ(number("`"), I(4));
  EXPECT_EQ(number("Long_Name@9"), I(5));
  EXPECT_EQ(eval_error("Long_Name@"), 26);
  EXPECT_NE(in.ws.variable_list_head(28), 0);  // 'a'
  EXPECT_NE(in.ws.variable_list_head(26), 0);  // '_'
  EXPECT_NE(in.ws.variable_list_head(27), 0);  // '`'
  for (const char* t : {"5=1", "@=1", "(A)=1"}) EXPECT_EQ(let_error(t), 16) << t;
}

TEST_F(VariablesTest, SuffixesMakeDifferentVariables) {
  let("A=1");
  let("A%=2");
  let("A$=\"three\"");
  let("AA%=4");
  EXPECT_EQ(number("A"), I(1));
  EXPECT_EQ(number("A%"), I(2));
  EXPECT_EQ(string("A$"), "three");
  EXPECT_EQ(number("AA%"), I(4));
  EXPECT_EQ(eval_error("AA"), 26);
  EXPECT_EQ(eval_error("AA$"), 26);
}

TEST_F(VariablesTest, StoringNumbers) {
  struct Case {
    const char* statement;
    const char* variable;
    Number value;
  } cases[] = {
      {"A%=29/10", "A%", I(2)},   {"A%=-29/10", "A%", I(-2)}, {"B=3", "B", I(3)},
      {"B=-7/2", "B", R(0x81, 0xE0000000)}, {"B%=B", "B%", I(-3)},
  };
  for (const auto& c : cases) {
    let(c.statement);
    EXPECT_EQ(number(c.variable), c.value) << c.statement;
  }
  EXPECT_EQ(let_error("A%=2147483647+1"), 20);
  let("X=&1000");
  let("?X=300");
  EXPECT_EQ(mem().byte(0x1000), 44);
  EXPECT_EQ(mem().byte(0x1001), 0);
}

TEST_F(VariablesTest, AssignmentErrors) {
  EXPECT_EQ(let_error("A$=1"), 6);
  EXPECT_EQ(let_error("A=\"X\""), 6);
  EXPECT_EQ(let_error("A 1"), 4);
  EXPECT_EQ(let_error("A"), 4);
  EXPECT_EQ(let_error("5=1"), 16);
  EXPECT_EQ(let_error("$&1000=1"), 6);
  EXPECT_EQ(let_error("?&1000=\"A\""), 6);
  EXPECT_EQ(let_error("Q?1=5"), 26);  // v?o needs v's value
  let("A = 1 :");
  EXPECT_EQ(stopped_at(), 5);
  let("\xE9 B%=2");  // LET
  EXPECT_EQ(number("B%"), I(2));
}

TEST_F(VariablesTest, AssignmentCreatesBeforeEvaluating) {
  // The target exists before its expression is read, so A=A reads 0.
  let("A=A+1");
  EXPECT_EQ(number("A"), I(1));
}

// The allocation rule: reuse while it fits, grow in place while last, else move.
TEST_F(VariablesTest, StringAllocation) {
  let("A$=\"ABCDE\"");
  const uint16_t desc = in.ws.heap_top() - 5 - 4;
  const uint16_t block = in.ws.heap_top() - 5;
  auto descriptor = [&] { return memory_bytes(mem(), desc, 4); };
  auto expect_descriptor = [&](uint8_t len, uint8_t cap, uint16_t addr) {
    EXPECT_EQ(descriptor(), std::string({char(len), char(cap), char(addr & 0xFF), char(addr >> 8)}));
  };
  expect_descriptor(5, 5, block);
  EXPECT_EQ(memory_bytes(mem(), block, 5), "ABCDE");

  let("A$=\"AB\"");
  expect_descriptor(2, 5, block);
  EXPECT_EQ(in.ws.heap_top(), block + 5);

  let("A$=\"ABCDEFG\"");  // the last thing in the heap: grows in place
  expect_descriptor(7, 7, block);
  EXPECT_EQ(in.ws.heap_top(), block + 7);

  let("B=1");  // something after the block
  const uint16_t top = in.ws.heap_top();
  let("A$=\"ABCDEFGH\"");
  expect_descriptor(8, 8, top);
  EXPECT_EQ(in.ws.heap_top(), top + 8);
  EXPECT_EQ(string("A$"), "ABCDEFGH");

  let("A$=\"\"");
  expect_descriptor(0, 8, top);
  EXPECT_EQ(string("A$"), "");
}

TEST_F(VariablesTest, StringSourcesThatOverlapTheTarget) {
  let("A$=\"HELLO\"");
  let("B$=A$");
  let("A$=A$+A$");
  EXPECT_EQ(string("A$"), "HELLOHELLO");
  let("A$=A$");
  EXPECT_EQ(string("A$"), "HELLOHELLO");
  EXPECT_EQ(string("B$"), "HELLO");
  // A string variable used as an operand is its own storage, not a copy.
  Value v = eval("B$");
  EXPECT_NE(v.string.address, 0x0100);
}

TEST_F(VariablesTest, RoomChecks) {
  // Room for one more real record (8 bytes) and the expression's nesting
  // record (4), and no more.
  in.sp = in.ws.heap_top() + 512 + 8 + 4 + 1;
  let("A=1");
  EXPECT_EQ(let_error("B=1"), 0);
  // The string rule reserves first and then checks: the variable holds its
  // new descriptor when the error comes.
  in.sp = in.ws.heap_top() + 600;
  let("S$=\"\"");
  std::string big = "S$=\"" + std::string(200, 'x') + "\"";
  EXPECT_EQ(let_error(big), 0);
  in.sp = 0x10000;  // as the error's return to the prompt leaves it
  EXPECT_EQ(number(LEN + "S$"), I(200));
}

TEST_F(VariablesTest, StringIndirection) {
  let("$&1000=\"ABC\"");
  EXPECT_EQ(memory_bytes(mem(), 0x1000, 4), "ABC\r");
  EXPECT_EQ(string("$&1000"), "ABC");
  EXPECT_EQ(string("$&1000+\"D\""), "ABCD");
  mem().fill(0x2000, 300, 'z');  // no CR: at most 255 bytes are read
  EXPECT_EQ(string("$&2000").size(), 255u);
}

TEST_F(VariablesTest, NumericIndirection) {
  let("!&1000=-1");
  EXPECT_EQ(mem().dword(0x1000), 0xFFFFFFFFu);
  EXPECT_EQ(number("?&1000"), I(255));
  EXPECT_EQ(number("?&1000+1"), I(256));  // ?A+1 is (?A)+1
  let("?(&FFFF+2)=7");
  EXPECT_EQ(mem().byte(0x0001), 7);
  let("A%=&1000");
  let("A%!4=&01020304");
  EXPECT_EQ(mem().dword(0x1004), 0x01020304u);
  EXPECT_EQ(number("A%?5"), I(3));
  EXPECT_EQ(number("A% ?5"), I(3));
  // A string variable followed by ? is not indirection.
  let("A$=\"Q\"");
  EXPECT_EQ(string("A$?1"), "Q");
  EXPECT_EQ(stopped_at(), 2);
}

// store_number and load_numeric at each kind of reference: the bytes they
// leave (and leave alone), the conversions, the errors, at an address inside
// memory and at one where the value wraps round its end; and every store
// that reaches a watched byte moves the watched epoch on.
TEST_F(VariablesTest, StoresAtEveryKindOfReference) {
  struct Case {
    uint8_t type;
    Number value;
    std::string bytes;  // what the store leaves from the address on
    int error;
  };
  const Case cases[] = {
      {type_code::kReal, I(-2), std::string("\xFE\xFF\xFF\xFF\0", 5), kNoError},
      {type_code::kReal, R(0x81, 0xE0000000), std::string("\0\0\0\xE0\x81", 5), kNoError},
      {type_code::kInteger, I(258), std::string("\2\1\0\0", 4), kNoError},
      {type_code::kInteger, R(0x81, 0xE0000000), std::string("\xFD\xFF\xFF\xFF", 4), kNoError},  // -3.5
      {type_code::kInteger, R(0xA0 + 1, 0), std::string(), err::kTooBig},
      {type_code::kByte, I(300), std::string("\x2C", 1), kNoError},
      {type_code::kByte, R(0x82, 0x40000000), std::string("\x06", 1), kNoError},  // 6
      {type_code::kStringVariable, I(1), std::string(), err::kTypeMismatch},
      {type_code::kStringAtAddress, I(1), std::string(), err::kTypeMismatch},
  };
  for (const Case& c : cases) {
    for (const uint16_t at : {uint16_t(0x3000), uint16_t(0xFFFE)}) {
      SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " at " << std::hex << at);
      for (uint32_t i = 0; i < 9; ++i) mem().set_byte(uint16_t(at - 1 + i), 0xEE);
      WriteTracker& writes = mem().writes();
      writes.watch(uint16_t(at + (c.bytes.empty() ? 0 : c.bytes.size() - 1)), 1);
      const uint32_t epoch = writes.epoch();
      EXPECT_EQ(error_of([&] { store_number(in, {at, c.type}, c.value); }), c.error);
      EXPECT_EQ(!writes.epoch_is(epoch), !c.bytes.empty());
      const size_t n = c.bytes.empty() ? 7 : c.bytes.size();
      EXPECT_EQ(memory_bytes(mem(), at, int(n)), c.bytes.empty() ? std::string(n, '\xEE') : c.bytes);
      EXPECT_EQ(mem().byte(uint16_t(at - 1)), 0xEE);
      EXPECT_EQ(mem().byte(uint16_t(at + n)), 0xEE);
      if (c.error == kNoError && c.type != type_code::kByte) {
        EXPECT_EQ(load_numeric(in, {at, c.type}), c.type == type_code::kInteger ? to_int(c.value) : c.value);
      }
    }
  }
}

}  // namespace
}  // namespace kvo::test
