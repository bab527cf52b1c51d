/*
 * Covers the encoded form of a line number, a 0x8D token with three bytes, and the reading of
 * typed decimal digits. Encoding returns the address after the token; decoding starts past the
 * 0x8D and, like parsing, moves the position it is given. The tests share an emulated 64K memory
 * whose addresses wrap, and several cases cross its top.
 */
#include "core/line_numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/errors.h"
#include "pc/pc_model.h"

namespace kvo {
namespace {

class LineNumbersTest : public ::testing::Test {
 protected:
  void put_text(uint16_t at, const std::string& text) {
    for (char c : text) mem.set_byte(at++, uint8_t(c));
  }

  PcModel pc;
  // Made from pc, so pc must stay declared before it.
  BasicMemory mem = pc.basic_memory();
};

struct TokenCase {
  uint16_t number;
  uint8_t b1, b2, b3;
};

TEST_F(LineNumbersTest, EncodesTheDocumentedExamples) {
  // 1000 is 0x03E8. The low six bits of each half, plus 0x40, give 0x68 and 0x43. The top two bits
  // of the low half become 0x30, those of the high half 0, and exclusive-or with 0x54 gives 0x64.
  const TokenCase cases[] = {
      {10, 0x54, 0x4A, 0x40},   {100, 0x44, 0x64, 0x40}, {1000, 0x64, 0x68, 0x43},
      {65535, 0x68, 0x7F, 0x7F}, {0, 0x54, 0x40, 0x40},  {0xC0C0, 0x68, 0x40, 0x40},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(encode_line_number(mem, c.number, 0x0200), 0x0204);
    EXPECT_EQ(mem.byte(0x0200), 0x8D);
    EXPECT_EQ(mem.byte(0x0201), c.b1);
    EXPECT_EQ(mem.byte(0x0202), c.b2);
    EXPECT_EQ(mem.byte(0x0203), c.b3);
  }
}

TEST_F(LineNumbersTest, DecodeInvertsEncodeForEveryNumberAndBytesStayInRange) {
  // The counter is wider than a line number so that it can pass 0xFFFF and end the loop.
  for (uint32_t n = 0; n <= 0xFFFF; ++n) {
    encode_line_number(mem, uint16_t(n), 0x0300);
    for (uint16_t a = 0x0301; a <= 0x0303; ++a) {
      ASSERT_GE(mem.byte(a), 0x40) << n;
      ASSERT_LE(mem.byte(a), 0x7F) << n;
    }
    uint16_t p = 0x0301;
    ASSERT_EQ(decode_line_number(mem, p), n);
    ASSERT_EQ(p, 0x0304);
  }
}

TEST_F(LineNumbersTest, TokenAndDecodeWrapAtTheTopOfMemory) {
  // Four bytes from 0xFFFE end at 0x0002, so the last encoded byte lies at 0x0001.
  EXPECT_EQ(encode_line_number(mem, 1000, 0xFFFE), 0x0002);
  EXPECT_EQ(mem.byte(0xFFFE), 0x8D);
  EXPECT_EQ(mem.byte(0x0001), 0x43);
  uint16_t p = 0xFFFF;
  EXPECT_EQ(decode_line_number(mem, p), 1000);
  EXPECT_EQ(p, 0x0002);
}

struct ParseCase {
  const char* text;
  uint16_t value;
  int stop;  // offset of the position afterwards
};

TEST_F(LineNumbersTest, ParseReadsDecimalAndStopsOnTheFirstNonDigit) {
  // Leading blanks are skipped even when no digit follows, and no digits give 0. Ten digits with
  // leading zeros are accepted, so the limit is on the value, not the length.
  const ParseCase cases[] = {
      {"123X", 123, 3},     {"   42,", 42, 5},  {"X", 0, 0},         {"  ", 0, 2},
      {"0", 0, 1},          {"65535", 65535, 5}, {"0000065535 ", 65535, 10},
      {"7.5", 7, 1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Filling with 0x0D ends each text and removes the previous one.
    mem.fill(0x0100, 256, 0x0D);
    put_text(0x0100, c.text);
    uint16_t p = 0x0100;
    EXPECT_EQ(parse_line_number(mem, p), c.value);
    EXPECT_EQ(p, 0x0100 + c.stop);
  }
}

TEST_F(LineNumbersTest, ParseAbove65535IsTooBig) {
  // The first is the smallest value over the limit; the last exceeds 32 bits, so a total that
  // wrapped round could go unnoticed.
  for (const char* text : {"65536", "99999", "1000000000000"}) {
    SCOPED_TRACE(text);
    mem.fill(0x0100, 256, 0x0D);
    put_text(0x0100, text);
    uint16_t p = 0x0100;
    try {
      parse_line_number(mem, p);
      ADD_FAILURE() << "no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number, err::kTooBig);
    }
  }
}

TEST_F(LineNumbersTest, ParseWrapsAndEndsOnMemoryWithoutAnEnd) {
  // The digits 1 and 2 fill the last two bytes of memory and the 3 is at address 0, so the number
  // is read across the wrap.
  put_text(0xFFFE, "12");
  put_text(0x0000, "3;");
  uint16_t p = 0xFFFE;
  EXPECT_EQ(parse_line_number(mem, p), 123);
  EXPECT_EQ(p, 0x0001);

  // Nothing but zero digits anywhere: the scan still ends.
  mem.fill(0, 0x10000, '0');
  p = 0x1234;
  EXPECT_EQ(parse_line_number(mem, p), 0);
  // The same check for skipping blanks, which also has no end to find. It starts wherever the
  // previous call left p.
  mem.fill(0, 0x10000, ' ');
  EXPECT_EQ(parse_line_number(mem, p), 0);
}

}  // namespace
}  // namespace kvo
