// Decimal reading and writing, and hexadecimal writing, of numbers.
//
// Writing scales the value by powers of ten into 2^27..2^33, takes its
// integer part as ten decimal digits, rounds at the digit the format asks
// for, and lays the digits out. Reading accumulates up to 32 bits of digits
// and applies the decimal exponent with one table multiplication or a few
// divisions. Both use only the rounded real operations.
#include "values/number_format.h"

#include "core/formats.h"
#include "core/errors.h"

namespace kvo {

const std::array<Number, kPowersOfTen> kPowerOfTen{{
    real_value(0x80, 0x00000000),  // 1E0
    real_value(0x83, 0x20000000),  // 1E1
    real_value(0x86, 0x48000000),  // 1E2
    real_value(0x89, 0x7A000000),  // 1E3
    real_value(0x8D, 0x1C400000),  // 1E4
    real_value(0x90, 0x43500000),  // 1E5
    real_value(0x93, 0x74240000),  // 1E6
    real_value(0x97, 0x18968000),  // 1E7
    real_value(0x9A, 0x3EBC2000),  // 1E8
    real_value(0x9D, 0x6E6B2800),  // 1E9
    real_value(0xA1, 0x1502F900),  // 1E10
    real_value(0xA4, 0x3A43B740),  // 1E11
    real_value(0xA7, 0x68D4A510),  // 1E12
    real_value(0xAB, 0x1184E72A),  // 1E13
    // 10^14 lies exactly halfway between two reals; the odd one is taken,
    // as the arithmetic's own tie rule (10^13 * 10) gives it.
    real_value(0xAE, 0x35E620F5),  // 1E14
    real_value(0xB1, 0x635FA932),  // 1E15
    real_value(0xB5, 0x0E1BC9BF),  // 1E16
    real_value(0xB8, 0x31A2BC2F),  // 1E17
    real_value(0xBB, 0x5E0B6B3A),  // 1E18
    real_value(0xBF, 0x0AC72305),  // 1E19
    real_value(0xC2, 0x2D78EBC6),  // 1E20
    real_value(0xC5, 0x58D726B7),  // 1E21
    real_value(0xC9, 0x07867832),  // 1E22
    real_value(0xCC, 0x2968163F),  // 1E23
    real_value(0xCF, 0x53C21BCF),  // 1E24
    real_value(0xD3, 0x04595161),  // 1E25
    real_value(0xD6, 0x256FA5BA),  // 1E26
    real_value(0xD9, 0x4ECB8F28),  // 1E27
    real_value(0xDD, 0x013F3979),  // 1E28
    real_value(0xE0, 0x218F07D7),  // 1E29
    real_value(0xE3, 0x49F2C9CD),  // 1E30
    real_value(0xE6, 0x7C6F7C40),  // 1E31
    real_value(0xEA, 0x1DC5ADA8),  // 1E32
    real_value(0xED, 0x45371912),  // 1E33
    real_value(0xF0, 0x7684DF57),  // 1E34
    real_value(0xF4, 0x1A130B96),  // 1E35
    real_value(0xF7, 0x4097CE7C),  // 1E36
    real_value(0xFA, 0x70BDC21B),  // 1E37
    real_value(0xFE, 0x16769951),  // 1E38
}};

Number power_of_ten(int index) {
  if (index < 0 || index >= kPowersOfTen) signal_error(err::kTooBig);
  return kPowerOfTen[std::size_t(index)];
}

namespace {


bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// Byte readers for read_decimal: peek() and advance().
struct MemoryReader {
  const BasicMemory& mem;
  uint16_t& pos;
  uint8_t peek() const { return mem.byte(pos); }
  void advance() { ++pos; }
};

struct BufferReader {
  const uint8_t* text;
  std::size_t length;
  std::size_t& pos;
  uint8_t peek() const { return pos < length ? text[pos] : kCR; }
  void advance() { ++pos; }
};

// Digits accumulate into 32 bits; once one does not fit, it and every later
// digit are dropped (counted in dropped), so the mantissa is truncated.
struct Mantissa {
  uint32_t value = 0;
  int dropped = 0;

  void add_digit(uint8_t c) {
    uint32_t d = uint32_t(c - '0');
    if (dropped == 0 && value <= (0xFFFFFFFFu - d) / 10) {
      value = value * 10 + d;
    } else {
      ++dropped;
    }
  }
};

// The exponent after E: two digits count, a third makes it 100.
template <typename Reader>
int read_exponent(Reader& in) {
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.advance();
  }
  int value = 0;
  for (int count = 0; is_digit(in.peek()); ++count, in.advance())
    value = count < 2 ? value * 10 + (in.peek() - '0') : 100;
  return negative ? -value : value;
}

// The decimal exponent is kept as a plain int rather than wrapped to a
// byte: only inputs with over a hundred fraction digits could tell.
Number apply_decimal_exponent(uint32_t m, int e) {
  Number r = real_from_unsigned(m);
  if (e > 0) return real_multiply(r, power_of_ten(e));
  for (; e < -38; e += 38) r = real_divide(r, kPowerOfTen[38]);
  return e < 0 ? real_divide(r, kPowerOfTen[std::size_t(-e)]) : r;
}

template <typename Reader>
Number read_decimal(Reader& in) {
  Mantissa m;
  int fraction_digits = 0;
  for (; is_digit(in.peek()); in.advance()) m.add_digit(in.peek());
  if (in.peek() == '.') {
    in.advance();
    for (; is_digit(in.peek()); in.advance(), ++fraction_digits) m.add_digit(in.peek());
  }
  int exponent = 0;
  if (in.peek() == 'E') {
    in.advance();
    exponent = read_exponent(in);
  }
  if (fraction_digits == 0 && m.dropped == 0 && exponent == 0 && m.value < 0x80000000u)
    return int_value(int32_t(m.value));
  return apply_decimal_exponent(m.value, exponent - fraction_digits + m.dropped);
}

// Bounded output: characters beyond kMaxNumberText are never written.
struct Writer {
  uint8_t* out;
  std::size_t length = 0;
  void put(uint8_t c) {
    if (length < kMaxNumberText) out[length++] = c;
  }
};

// The rounded decimal digits of a value: 0.D x 10^P.
struct DigitString {
  uint8_t digit[12];
  int count = 0;
  int p = 0;
};

// Smallest index whose table entry has an exponent byte above e.
std::size_t first_power_above(int e) {
  std::size_t k = 0;
  while (k + 1 < kPowerOfTen.size() && kPowerOfTen[k].exponent <= e) ++k;
  return k;
}

// Scales a positive real into 2^27..2^33 by powers of ten, counting them in
// d, and returns its integer part N (ten digits): the value is about N x 10^d.
uint64_t scale_to_ten_digits(Number v, int& d) {
  while (v.exponent >= 0xA1 || v.exponent < 0x9B) {
    if (v.exponent >= 0xA1) {
      std::size_t k = first_power_above(v.exponent - 32);
      v = real_divide(v, kPowerOfTen[k]);
      d += int(k);
    } else {
      int t = 255 - v.exponent;
      if (t >= 0xE1) t = 0xA3;
      std::size_t k = first_power_above((t + 0x1C) & 0xFF);
      v = real_multiply(v, kPowerOfTen[k]);
      d -= int(k);
    }
  }
  uint64_t m = magnitude_of(v);
  int e = v.exponent;
  if (compare(v, kPowerOfTen[9]) < 0) {
    m += m >> 2;  // times ten, truncating: 1.25 * 8
    e += 3;
    --d;
  }
  return e >= 0x9F ? m << (e - 0x9F) : m >> (0x9F - e);
}

// The same for an integer's magnitude, without the real operations: a
// 32-bit integer is exact as a real and every scaling step above keeps it
// exact, so N is the magnitude's digits followed by zeros to ten digits.
uint64_t integer_to_ten_digits(uint32_t magnitude, int& d) {
  uint64_t n = magnitude;
  while (n < 1000000000u) {
    n *= 10;
    --d;
  }
  return n;
}

// Drops the r lowest digits of n (rounding on the last of them), then keeps
// the remaining digits without trailing zeros.
DigitString round_digits(uint64_t n, int d, int r) {
  DigitString ds;
  ds.p = d;
  bool carry = false;
  for (int i = 0; i < r; ++i) {
    if (n == 0) {  // rounding beyond the digits: nothing is left
      carry = false;
      break;
    }
    int digit = int(n % 10);
    n /= 10;
    ++ds.p;
    carry = digit >= 5;
  }
  uint8_t low_first[12];
  int kept = 0;
  while (n != 0 || carry) {
    int digit = int(n % 10) + (carry ? 1 : 0);
    n /= 10;
    ++ds.p;
    carry = digit == 10;
    if (carry) digit = 0;
    if ((digit != 0 || kept > 0) && kept < 12) low_first[kept++] = uint8_t('0' + digit);
  }
  for (int i = 0; i < kept; ++i) ds.digit[i] = low_first[kept - 1 - i];
  ds.count = kept;
  return ds;
}

int rounding_position(FormatSpec spec, int d) {
  if (spec.format == NumberFormat::kFixed) {
    int t = int8_t(uint8_t(d + spec.digits));
    return t < 0 ? -t : 0;
  }
  return spec.digits >= 1 && spec.digits <= 9 ? 10 - spec.digits : 0;
}

// k integer places, at least m place characters, then the rest of D.
void fixed_layout(Writer& w, const DigitString& ds, int k, int m) {
  int next = 0;
  for (int place = k - 1, written = 0; written < m || next < ds.count; --place, ++written) {
    if (place == -1) w.put('.');
    if (place >= ds.p)
      w.put('0');
    else
      w.put(next < ds.count ? ds.digit[next++] : '0');
  }
}

void put_decimal(Writer& w, int v) {
  if (v < 0) {
    w.put('-');
    v = -v;
  }
  uint8_t buf[12];
  int n = 0;
  do {
    buf[n++] = uint8_t('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) w.put(buf[--n]);
}

// D with a point after its first digit, at least m digits, then E and the
// exponent; the E format pads the exponent part to four characters.
void exponent_layout(Writer& w, const DigitString& ds, int m, bool pad) {
  // Keep the text within a string's length however many digits @% asks for:
  // room is left for the point and an exponent part of at most four
  // characters after what is already written (a sign), so any text that fits
  // comes out whole.
  const int max_mandatory = int(kMaxNumberText - w.length) - 5;
  if (m > max_mandatory) m = max_mandatory;
  int next = 0;
  for (int written = 0; written < m || next < ds.count; ++written) {
    if (written == 1) w.put('.');
    w.put(next < ds.count ? ds.digit[next++] : '0');
  }
  std::size_t start = w.length;
  w.put('E');
  put_decimal(w, ds.p - 1);
  if (pad)
    while (w.length - start < 4) w.put(' ');
}

void general_layout(Writer& w, const DigitString& ds, int n) {
  if (ds.p < 0 || ds.p > (n == 0 ? 10 : n)) {
    exponent_layout(w, ds, 1, false);
  } else if (ds.p == 0) {
    fixed_layout(w, ds, 1, 1);
  } else {
    fixed_layout(w, ds, ds.p, ds.p);
  }
}

}  // namespace

Number read_number(const BasicMemory& mem, uint16_t& pos) {
  MemoryReader in{mem, pos};
  return read_decimal(in);
}

Number read_number(const uint8_t* text, std::size_t length, std::size_t& pos) {
  BufferReader in{text, length, pos};
  return read_decimal(in);
}

Number value_of_text(const uint8_t* text, std::size_t length) {
  std::size_t pos = 0;
  while (pos < length && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < length && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos >= length || !(is_digit(text[pos]) || text[pos] == '.')) return kFalse;
  Number v = read_number(text, length, pos);
  return negative ? negate(v) : v;
}

FormatSpec print_format_spec(uint32_t print_format) {
  uint8_t kind = uint8_t(print_format >> 16);
  FormatSpec spec;
  spec.format = (kind & 1) ? NumberFormat::kExponent : (kind & 2) ? NumberFormat::kFixed : NumberFormat::kGeneral;
  spec.digits = uint8_t(print_format >> 8);
  return spec;
}

FormatSpec str_format_spec(uint32_t print_format) {
  if ((print_format >> 24) == 0) return FormatSpec{NumberFormat::kGeneral, 9};
  return print_format_spec(print_format);
}

namespace {

// An integer of at most `spec.digits` digits in the G format (or any
// integer when no rounding applies: 0 or more than 9 digits asked for)
// comes out of the algorithm below as its plain decimal digits: its ten
// digits drop only zeros and the fixed layout writes them all. PRINT's
// commonest case is written so at once.
bool plain_integer_text(Number v, FormatSpec spec, Writer& w) {
  if (!v.is_int() || spec.format != NumberFormat::kGeneral) return false;
  const uint32_t word = v.word;
  uint32_t magnitude = int32_t(word) < 0 ? 0u - word : word;
  uint8_t low_first[10];
  int length = 0;
  do {
    low_first[length++] = uint8_t('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (spec.digits >= 1 && spec.digits <= 9 && length > spec.digits) return false;
  if (int32_t(word) < 0) w.put('-');
  while (length > 0) w.put(low_first[--length]);
  return true;
}

}  // namespace

std::size_t format_number(Number v, FormatSpec spec, uint8_t* out) {
  Writer w{out};
  if (plain_integer_text(v, spec, w)) return w.length;
  const bool integer = v.is_int();
  if (!integer) v = to_real(v);
  if (is_negative(v)) w.put('-');
  DigitString ds;
  if (v.is_zero()) {
    ds.p = 1;  // the single digit 0, which is not kept
  } else {
    int d = 0;
    const uint32_t word = v.word;
    const uint64_t n = integer ? integer_to_ten_digits(int32_t(word) < 0 ? 0u - word : word, d)
                               : scale_to_ten_digits(Number{word & ~kSignBit, v.exponent}, d);
    ds = round_digits(n, d, rounding_position(spec, d));
  }
  int n = spec.digits;
  switch (spec.format) {
    case NumberFormat::kExponent:
      exponent_layout(w, ds, n < 1 ? 1 : n, true);
      break;
    case NumberFormat::kFixed: {
      int k = ds.p > 0 ? ds.p : 1;
      if (k + n <= 10)
        fixed_layout(w, ds, k, k + n);
      else
        general_layout(w, ds, n);
      break;
    }
    case NumberFormat::kGeneral:
      general_layout(w, ds, n);
      break;
  }
  return w.length;
}

std::size_t format_hex(Number v, uint8_t* out) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  uint32_t word = uint32_t(to_int32(v));
  std::size_t length = 0;
  for (int shift = 28; shift >= 0; shift -= 4) {
    uint32_t nibble = (word >> shift) & 0xF;
    if (nibble != 0 || length > 0 || shift == 0) out[length++] = uint8_t(kHexDigits[nibble]);
  }
  return length;
}

}  // namespace kvo
