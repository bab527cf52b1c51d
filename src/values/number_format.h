// Conversion between decimal text and numbers: reading literals, VAL and
// INPUT answers; writing numbers for PRINT and STR$ in the three formats
// that @% selects, and in hexadecimal. Everything is done with the integer
// and real operations of number.h and one table of powers of ten, so the
// digits are exactly those of the algorithm, small inaccuracies included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/address_space.h"
#include "values/number.h"

namespace kvo {

// 10^0 to 10^38, each the nearest RealValue.
constexpr int kPowersOfTen = 39;
extern const std::array<Number, kPowersOfTen> kPowerOfTen;
// The table entry 10^index; "Too big" for an index above 38 (or below 0).
Number power_of_ten(int index);

// Reads the decimal number that starts at pos (a digit or '.'), moving pos
// past it: digits, an optional fraction, an optional upper-case E with an
// optional sign and digits. The result is an IntValue when nothing but
// digits fitting 31 bits was written, else a real. Raises "Too big" for a
// decimal exponent above 38; underflow gives 0.
Number read_number(const BasicMemory& mem, uint16_t& pos);
// The same over a byte buffer; the end of the buffer reads as CR.
Number read_number(const uint8_t* text, std::size_t length, std::size_t& pos);

// VAL: skips spaces, takes one optional sign, then reads a number from the
// very next byte; text that does not start with a number gives 0.
Number value_of_text(const uint8_t* text, std::size_t length);

enum class NumberFormat : uint8_t { kGeneral, kExponent, kFixed };

struct FormatSpec {
  NumberFormat format = NumberFormat::kGeneral;
  uint8_t digits = 9;  // significant digits (G, E) or decimal places (F)
};

// The format for PRINT: @% byte 2 (bit 0: E, else bit 1: F, else G) and
// byte 1 (the digit count).
FormatSpec print_format_spec(uint32_t print_format);
// The format for STR$: G with 9 digits unless @% byte 3 is non-zero, then
// as for PRINT.
FormatSpec str_format_spec(uint32_t print_format);

// The longest text format_number writes (a string's maximum length).
constexpr std::size_t kMaxNumberText = 255;

// Writes v as decimal ASCII into out (room for kMaxNumberText bytes) and
// returns the length. Never raises an error.
std::size_t format_number(Number v, FormatSpec spec, uint8_t* out);

// Writes to_int(v) as 1 to 8 upper-case hexadecimal digits, no leading
// zeros, into out (room for 8 bytes); returns the length. "Too big" when v
// is out of the integer range.
std::size_t format_hex(Number v, uint8_t* out);

}  // namespace kvo
