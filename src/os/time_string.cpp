#include "os/time_string.h"

#include "core/formats.h"
#include "os/command_numbers.h"

namespace kvo {

namespace {

constexpr char kNames[] = "JanFebMarAprMayJunJulAugSepOctNovDecSunMonTueWedThuFriSat";
constexpr int kDayNamesAt = 12;  // the 13th group of three letters is Sunday

// Lengths of the months from March on, for the day count from 1 March 1979.
constexpr uint16_t kMonthsFromMarch[11] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};
constexpr uint16_t kFirstCountedYear = 1979;

// Guards the reading against a text without its CR.
constexpr int kMaxTextLength = 256;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
uint8_t upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 0x20) : c; }

void put_name(BasicMemory mem, uint16_t& at, int group) {
  for (int i = 0; i < 3; ++i) mem.set_byte(at++, uint8_t(kNames[3 * group + i]));
}

void put_two_digits(BasicMemory mem, uint16_t& at, unsigned n) {
  mem.set_byte(at++, uint8_t('0' + n / 10));
  mem.set_byte(at++, uint8_t('0' + n % 10));
}

void put(BasicMemory mem, uint16_t& at, char c) { mem.set_byte(at++, uint8_t(c)); }

// The text being read: a decimal number is 16 bits and spaces after it are
// skipped.
struct Reader {
  const BasicMemory& mem;
  uint16_t pos;
  uint16_t start;

  uint8_t peek() const { return uint16_t(pos - start) < kMaxTextLength ? mem.byte(pos) : kCR; }
  void skip_spaces() {
    while (peek() == ' ') ++pos;
  }
  uint16_t number() {
    skip_spaces();
    const uint16_t n = uint16_t(read_decimal_number(mem, pos).value);
    skip_spaces();
    return n;
  }
  bool take(uint8_t c) {
    if (peek() != c) return false;
    ++pos;
    return true;
  }
  // 1 to 12 for a month name, in any case; 0 otherwise.
  uint8_t month() {
    for (int m = 0; m < 12; ++m) {
      bool same = true;
      for (int i = 0; i < 3 && same; ++i)
        same = upper(mem.byte(uint16_t(pos + i))) == upper(uint8_t(kNames[3 * m + i]));
      if (same) {
        pos = uint16_t(pos + 3);
        return uint8_t(m + 1);
      }
    }
    return 0;
  }
};

// A field of the clock's own size; values beyond it are impossible ones.
uint8_t field(uint16_t n) { return n > 0xFF ? uint8_t(0xFF) : uint8_t(n); }

// hours ":" minutes ":" seconds, then the end of the text.
void set_time_from(Clock& clock, Reader& r, uint16_t hours) {
  const uint16_t minutes = r.number();
  if (!r.take(':')) return;
  const uint16_t seconds = r.number();
  if (r.peek() != kCR) return;
  clock.set_time(TimeOfDay{field(hours), field(minutes), field(seconds), 0});
}

}  // namespace

uint8_t day_of_week_from_date(uint16_t year, uint8_t month, uint8_t day) {
  int32_t m = int32_t(month) - 3;
  uint32_t y = year;
  if (m < 0) {
    m += 12;
    --y;
  }
  uint32_t days = uint32_t(day) - 1;
  for (int32_t i = 0; i < m && i < 11; ++i) days += kMonthsFromMarch[i];
  for (uint32_t counted = kFirstCountedYear; counted < y; ++counted)
    days += (counted - kFirstCountedYear) % 4 == 0 ? 366 : 365;
  return uint8_t((days + 4) % 7);
}

void format_time_string(const CalendarDate& date, const TimeOfDay& time, BasicMemory mem, uint16_t out) {
  uint16_t at = out;
  put_name(mem, at, kDayNamesAt + day_of_week_from_date(date.year, date.month, date.day));
  put(mem, at, '.');
  put_two_digits(mem, at, date.day);
  put(mem, at, ' ');
  put_name(mem, at, (date.month + 11) % 12);
  put(mem, at, ' ');
  put_two_digits(mem, at, date.year / 100 % 100);
  put_two_digits(mem, at, date.year % 100);
  put(mem, at, ',');
  put_two_digits(mem, at, time.hour);
  put(mem, at, ':');
  put_two_digits(mem, at, time.minute);
  put(mem, at, ':');
  put_two_digits(mem, at, time.second);
}

void set_clock_from_text(Clock& clock, const BasicMemory& mem, uint16_t text) {
  Reader r{mem, text, text};
  for (;;) {
    while (r.peek() != kCR && !is_digit(r.peek())) ++r.pos;
    if (r.peek() == kCR) return;
    const uint16_t n = r.number();
    if (r.take(':')) return set_time_from(clock, r, n);
    const uint8_t month = r.month();
    if (month == 0) return;
    const uint16_t year = r.number();
    if (!clock.set_date(CalendarDate{year, month, field(n), 0})) return;
  }
}

}  // namespace kvo
