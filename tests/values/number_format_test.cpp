/*
 * Checks the conversion between numbers and decimal or hexadecimal text in both directions. Most
 * cases start from source text, which small helpers turn into a number through the reader under
 * test, so a fault in reading can also show up as a failed formatting case. Formatting is checked
 * against fixed texts, against the equal real for integers, and at the limits of the output
 * buffer. Reading is checked for the value, the number of characters used and the error raised.
 * The powers of ten are compared with exact 128-bit integers, and a last test sends values through
 * text and back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "values/number_format.h"
#include "values/number_test_support.h"

namespace kvo {
namespace {

using test::I;
using test::R;

// Reads from the start of the text. If the read raises an error, consumed keeps the value the
// caller gave it, because it is written afterwards.
Number read_text(const std::string& text, std::size_t* consumed = nullptr) {
  std::size_t pos = 0;
  Number v = read_number(reinterpret_cast<const uint8_t*>(text.data()), text.size(), pos);
  if (consumed) *consumed = pos;
  return v;
}

// A value as a program would produce it: a literal, a negated literal, or
// the quotient of two literals.
Number value_of(const std::string& source) {
  // The sign is peeled off before the slash is looked for, so "-1/3" becomes the negated quotient
  // of 1 and 3, not -1 divided by 3.
  if (source[0] == '-') return negate(value_of(source.substr(1)));
  std::size_t slash = source.find('/');
  // Both sides are read as separate literals, so "1999999999/2" goes through divide and gives a
  // value with a fraction that the format cases then round or cut.
  if (slash != std::string::npos)
    return divide(read_text(source.substr(0, slash)), read_text(source.substr(slash + 1)));
  return read_text(source);
}

// The text has no terminating zero; its length comes from the return value of format_number.
std::string format(Number v, uint32_t print_format) {
  uint8_t buf[kMaxNumberText];
  std::size_t n = format_number(v, print_format_spec(print_format), buf);
  return std::string(reinterpret_cast<char*>(buf), n);
}

// Nearest to 100 from below: prints as 100 once rounded to nine digits.
constexpr Number kJustBelow100 = R(0x86, 0x47FFFFFF);

struct FormatCase {
  uint32_t print_format;
  // Source text for value_of, so it may carry a leading minus or one division.
  const char* value;
  const char* text;
};

// Bits 16 to 23 of the format choose the form: 0 general, 1 exponent, 2 fixed. Bits 8 to 15 give
// the digits, or the decimal places in fixed form. In general form a count of 0 means ten digits,
// so 1/3 prints as 0.3333333334 with 0xA. Exponent form pads the exponent to three characters
// after the E, hence the trailing spaces. Fixed form gives way when the digits before the point
// plus the places pass ten: 5.5 with nine places needs ten digits and stays fixed, 99.5 would need
// eleven and prints as 99.5.
const FormatCase kFormatCases[] = {
    {0x90A, "0", "0"},
    {0x90A, "1/3", "0.333333333"},
    {0x90A, "2/3", "0.666666667"},
    {0x90A, "2147483647", "2.14748365E9"},
    {0x90A, "123456789", "123456789"},
    {0x90A, "1234567890", "1.23456789E9"},
    {0x90A, "1E9", "1E9"},
    {0x90A, "12345.678", "12345.678"},
    {0x90A, "0.1", "0.1"},
    {0x90A, "0.099", "9.9E-2"},
    {0x90A, "0.001", "1E-3"},
    {0x90A, "1999999999/2", "999999999"},
    {0x90A, "1E38", "1E38"},
    {0x90A, "-2.5", "-2.5"},
    {0x90A, "-2147483647", "-2.14748365E9"},
    {0x90A, "1E-38", "1E-38"},
    {0x90A, "99.9999999999", "99.9999999"},  // the literal loses its last digits when read
    {0xA, "2147483647", "2147483647"},
    {0xA, "1/3", "0.3333333334"},
    {0xA, "0.099", "9.899999996E-2"},
    {0xA, "1999999999/2", "999999999.4"},
    {0xA, "3.14159265358979", "3.141592653"},
    {0x30A, "1E8", "1E8"},
    {0x30A, "99999.99", "1E5"},
    {0x1030A, "0.1", "1.00E-1 "},
    {0x1030A, "5.5", "5.50E0  "},
    {0x1030A, "99.5", "9.95E1  "},
    {0x10502, "1E-38", "1.0000E-38"},
    {0x1000A, "123456789", "1.23456789E8  "},
    {0x1000A, "1", "1E0  "},
    {0x1000A, "0", "0E0  "},
    {0x1030A, "-0.001", "-1.00E-3 "},
    {0x2030A, "0.1", "0.100"},
    {0x2030A, "0.0001234", "0.000"},
    {0x2030A, "0.00099999", "0.001"},
    {0x2030A, "99999.99", "99999.990"},
    {0x2030A, "1E8", "1E8"},
    {0x2030A, "0", "0.000"},
    {0x20203, "123456789", "1.23456789E8"},
    {0x20000, "1.5", "2"},
    {0x20000, "-2.5", "-3"},
    {0x20000, "0.5", "1"},
    {0x20000, "0.4", "0"},
    {0x20000, "2147483647", "2147483647"},
    {0x20000, "1E10", "1E10"},
    {0x20900, "5.5", "5.500000000"},
    {0x20900, "99.5", "99.5"},
    {0x20100, "123456789", "123456789.0"},
    {0x20100, "1234567890", "1.23456789E9"},
    {0x20A0A, "1E-38", "0E-38"},
    {0x3090A, "0.1", "1.00000000E-1 "},  // bit 0 of the format byte wins
};

TEST(NumberFormat, FormatsAsAtPercentSelects) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(std::string(c.value) + " with @%=" + std::to_string(c.print_format));
    EXPECT_EQ(format(value_of(c.value), c.print_format), c.text);
  }
  EXPECT_EQ(format(kJustBelow100, 0x90A), "100");
  // The magnitude 2147483648 does not fit a signed 32-bit integer, so this value has to be written
  // without negating it as one.
  EXPECT_EQ(format(I(INT32_MIN), 0xA), "-2147483648");
  // The smallest exponent used here, 2^-127, and on the next line the largest exponent with a full
  // mantissa.
  EXPECT_EQ(format(R(0x01, 0), 0x90A), "5.87747175E-39");
  EXPECT_EQ(format(R(0xFF, 0x7FFFFFFF), 0x90A), "3.40282367E38");
}

// An integer is written exactly as the same value held as a real, in every
// format and digit count: boundaries, digit-count edges, values that round
// up at nine digits, and a spread of others.
TEST(NumberFormat, IntegersAreWrittenAsTheEqualReal) {
  std::vector<int32_t> values = {1, -1, 9, 10, 99, 100, 999999999, 1000000000, 999999995, 999999994,
                                 123456789, 1234567890, 2147483647, INT32_MIN, -2147483647, 100000000,
                                 99999999, 5, 50, 12345, -9876543};
  // Unsigned, because the step that ends the loop leaves the signed range: the last value kept is
  // 968551222, and the next, 2905653667, stops it while still below 2^32.
  for (uint32_t v = 7; v < 0x80000000u; v = v * 3 + 1) values.push_back(int32_t(v));
  // Adds the neighbours, the negative and the fivefold of each power from 1 to 10^8. The largest
  // product is 5 * 10^8, and v itself stops at 10^9, so nothing overflows int32_t.
  for (int32_t v = 1; v < 1000000000; v *= 10) values.insert(values.end(), {v - 1, v + 1, -v, 5 * v});
  const int32_t formats[] = {0x90A,  0xA,     0x20A,  0x10A, 0x20900, 0x20100, 0x2030A, 0x1050A,
                             0x100A, 0x10A0A, 0xFF0A, 0x30A, 0x50A,   0x80A,   0xA0A,   0x90000};
  for (const int32_t v : values) {
    for (const int32_t print_format : formats) {
      SCOPED_TRACE(std::to_string(v) + " with @%=" + std::to_string(print_format));
      // No fixed text is needed here: the two ways of holding the value check each other, so an
      // error common to both would pass this test and must be caught by the tables.
      EXPECT_EQ(format(I(v), print_format), format(to_real(I(v)), print_format));
    }
  }
}

TEST(NumberFormat, HugeDigitCountsStayWithinAString) {
  uint8_t buf[kMaxNumberText];
  std::size_t n = format_number(value_of("1/3"), FormatSpec{NumberFormat::kExponent, 255}, buf);
  EXPECT_LE(n, kMaxNumberText);
  // When the digits are cut to fit, the exponent and its padding must remain whole at the end.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf) + n - 4, 4), "E-1 ");
  // 250 digits still fit in 255 characters; with a sign, one digit gives way.
  const std::string digits = "3.333333334";  // the ten significant digits
  // The format asks for 0xFA = 250 digits: 11 characters for the ten digits and their point, 240
  // zeros and 4 for the exponent make exactly 255.
  EXPECT_EQ(format(value_of("1/3"), 0x1FA00), digits + std::string(240, '0') + "E-1 ");
  EXPECT_EQ(format(value_of("-1/3"), 0x1FA00), "-" + digits + std::string(239, '0') + "E-1 ");
  // F with 200 places wraps the rounding position; the result is still a number.
  n = format_number(value_of("12.5"), FormatSpec{NumberFormat::kFixed, 200}, buf);
  EXPECT_GT(n, 0u);
  EXPECT_LE(n, kMaxNumberText);
}

TEST(NumberFormat, StrUsesAtPercentOnlyWhenItsSwitchIsOn) {
  const Number third = value_of("1/3");
  uint8_t buf[kMaxNumberText];
  // Bit 24 is the switch. With it off the result has nine digits, although the low bytes alone
  // would select ten, as the next call shows.
  std::size_t n = format_number(third, str_format_spec(0x0000000A), buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "0.333333333");
  n = format_number(third, str_format_spec(0x0100000A), buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "0.3333333334");
  // With the switch on, the lower three bytes act as they do for printing: fixed form with three
  // places.
  n = format_number(third, str_format_spec(0x0102030A), buf);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "0.333");
}

TEST(NumberFormat, Hex) {
  struct Case {
    Number v;
    const char* text;
  } const cases[] = {
      {I(255), "FF"}, {I(-1), "FFFFFFFF"}, {I(0), "0"}, {I(0x10), "10"},
      {I(INT32_MIN), "80000000"}, {R(0x81, 0x3CCCCCCD), "2"},  // 2.95 truncated
  };
  for (const Case& c : cases) {
    // Eight characters are enough for 32 bits, and no terminator is written, so the length has to
    // come from the return value.
    uint8_t buf[8];
    std::size_t n = format_hex(c.v, buf);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), c.text);
  }
  uint8_t buf[8];
  // R(0x9F, 0) is 2^31, one more than the largest signed 32-bit integer.
  EXPECT_EQ(error_of([&] { format_hex(R(0x9F, 0), buf); }), err::kTooBig);
}

struct ReadCase {
  const char* text;
  Number value;
  std::size_t consumed;
  int error;
};

// The rows show where a number stops and which kind it becomes. A small e is not an exponent mark,
// so "1e3" uses one character, while "1E" uses both and counts as exponent 0. "1." stays an
// integer but "1.0" is a real. In 4294967296 the last digit would overflow 32 bits, so it counts
// as 0 and gives 4294967290. Values too small for a real become integer 0 without an error.
const ReadCase kReadCases[] = {
    {"4294967295", R(0x9F, 0x7FFFFFFF), 10, kNoError},
    {"4294967296", R(0x9F, 0x7FFFFFFA), 10, kNoError},  // last digit dropped
    {"3.14159265358979", R(0x81, 0x490FDAA1), 16, kNoError},
    {"1e3", I(1), 1, kNoError},
    {"1E39", I(0), 0, err::kTooBig},
    {"1E100", I(0), 0, err::kTooBig},
    {"1E-45", I(0), 5, kNoError},
    {"1E-39", I(0), 5, kNoError},
    {".5", R(0x7F, 0x00000000), 2, kNoError},
    {"1.", I(1), 2, kNoError},
    {"007", I(7), 3, kNoError},
    {"1E0", I(1), 3, kNoError},
    {"1E", I(1), 2, kNoError},
    {"1.0", R(0x80, 0x00000000), 3, kNoError},
    {"1E2", R(0x86, 0x48000000), 3, kNoError},
    {"1E+2", R(0x86, 0x48000000), 4, kNoError},
    {"2147483647", I(2147483647), 10, kNoError},
    {"2147483648", R(0x9F, 0x00000000), 10, kNoError},
    {"0.1", R(0x7C, 0x4CCCCCCD), 3, kNoError},
    {"1E38", R(0xFE, 0x16769951), 4, kNoError},
    {"1E-38", R(0x01, 0x59C7DCED), 5, kNoError},  // 1 / 10^38
    {"1E003", I(0), 0, err::kTooBig},  // a third exponent digit makes it 100
    {"12.5.3", R(0x83, 0x48000000), 4, kNoError},
    {"0.000", I(0), 5, kNoError},
    {"5E-0", I(5), 4, kNoError},
};

TEST(NumberFormat, ReadsDecimalNumbers) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.text);
    Number got{};
    std::size_t consumed = 0;
    int error = error_of([&] { got = read_text(c.text, &consumed); });
    EXPECT_EQ(error, c.error);
    // After an error there is no result to compare, so the value and consumed columns of those
    // rows are not used.
    if (c.error == kNoError) {
      EXPECT_EQ(got, c.value);
      EXPECT_EQ(consumed, c.consumed);
    }
  }
}

TEST(NumberFormat, ReadsFromBasicMemoryWithWrap) {
  // Memory is filled with 0x0D so that the byte after the text ends the number.
  std::vector<uint8_t> ram(0x10000, 0x0D);
  BasicMemory mem(ram.data());
  const char text[] = "12.5";
  // The cast wraps the address, putting "12" at 0xFFFE and 0xFFFF and ".5" at 0 and 1, so the
  // reader must finish with its position at 2.
  for (int i = 0; i < 4; ++i) mem.set_byte(uint16_t(0xFFFE + i), uint8_t(text[i]));
  uint16_t pos = 0xFFFE;
  EXPECT_EQ(read_number(mem, pos), R(0x83, 0x48000000));
  EXPECT_EQ(pos, 2);
}

// Text that does not start with a decimal number gives 0, not an error. Leading spaces are
// skipped, but a space after the sign ends the number, so "- 5" is 0.
TEST(NumberFormat, Val) {
  struct Case {
    const char* text;
    Number value;
  } const cases[] = {
      {" -12abc", I(-12)}, {"- 5", I(0)},   {"1E5", R(0x90, 0x43500000)},
      {"&10", I(0)},       {"+.5", R(0x7F, 0)}, {"", I(0)}, {"  ", I(0)}, {"-", I(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value_of_text(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.value);
  }
}

TEST(NumberFormat, PowersOfTenAreTheNearestReals) {
  // 128 bits hold powers up to 10^38, since 2^128 is about 3.4E38. A longer table would need a
  // wider type here.
  unsigned __int128 exact = 1;
  for (int k = 0; k < kPowersOfTen; ++k, exact *= 10) {
    SCOPED_TRACE(k);
    Number p = power_of_ten(k);
    int shift = p.exponent - 0x9F;  // the value is mantissa * 2^shift
    unsigned __int128 m = magnitude_of(p);
    if (shift <= 0) {
      // With no positive shift the power must be held exactly. For 10^9 the exponent is 0x9D, so
      // the shift is -2, and 0xEE6B2800 >> 2 is 1000000000; the next check wants the bits shifted
      // out to be zero.
      EXPECT_EQ(m >> -shift, exact);
      EXPECT_EQ(m & (((unsigned __int128)(1) << -shift) - 1), 0u);
      continue;
    }
    // One step of the mantissa is worth 2^shift here, so the nearest real is at most half of that
    // away from the exact power.
    unsigned __int128 scaled = m << shift, half = (unsigned __int128)(1) << (shift - 1);
    // The values are unsigned, so the smaller must be subtracted from the larger or the difference
    // would wrap.
    unsigned __int128 error = scaled > exact ? scaled - exact : exact - scaled;
    EXPECT_LE(error, half);
    if (error == half) {
      // 10^14 is 2^14 * 6103515625, and half of that odd factor is 3051757812.5. The table holds
      // the upper neighbour, 3051757813, which is odd; rounding ties to even would fail here.
      EXPECT_EQ(m & 1, 1u);  // 10^14, the one tie
    }
  }
  std::vector<uint8_t> ram(0x10000);
  BasicMemory mem(ram.data());
  store_number_slot(mem, 0, power_of_ten(9));
  store_number_slot(mem, 5, power_of_ten(38));
  // Each slot is four mantissa bytes, low byte first, then the exponent: 0x6E6B2800 with 0x9D for
  // 10^9, 0x16769951 with 0xFE for 10^38.
  const uint8_t slots[] = {0x00, 0x28, 0x6B, 0x6E, 0x9D, 0x51, 0x99, 0x76, 0x16, 0xFE};
  EXPECT_EQ(std::memcmp(ram.data(), slots, sizeof slots), 0);
  EXPECT_EQ(error_of([] { power_of_ten(39); }), err::kTooBig);
}

// Printing with ten digits and reading back gives the same bits for these
// values. (Not for all: the truncating scale step can leave the tenth digit
// one low, as 0.099 printing as 9.899999996E-2 shows.)
TEST(NumberFormat, TenDigitTextReadsBackExactly) {
  const char* const sources[] = {"0.1", "12345.678", "0.001", "6.02E23", "1E38", "123456789",
                                 "-2.5", "1E-38", "2147483648", "-7.5E-11", "0.3"};
  for (const char* s : sources) {
    SCOPED_TRACE(s);
    Number v = value_of(s);
    std::string text = format(v, 0xA);
    // Goes through value_of, which handles the minus sign of the printed text before the digits
    // are read.
    EXPECT_EQ(value_of(text), v) << text;
  }
}

}  // namespace
}  // namespace kvo
