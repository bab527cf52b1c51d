// TIME and TIME$: the day of the week, the 24-character form, the text
// that sets the clock, and TIME across midnight.
#include <gtest/gtest.h>

#include <string>

#include "core/interpreter.h"
#include "os/clock_functions.h"
#include "os/time_string.h"

namespace kvo {
namespace {

class ClockFunctions : public ::testing::Test {
 protected:
  std::string time_string() {
    // The text after TIME decides the form: the "$" asks for the string, which comes back as an
    // address and length in the interpreter's memory.
    uint16_t pos = put("$");
    const Value v = time_function(in, pos);
    std::string out;
    for (int i = 0; i < v.string.length; ++i) out += char(in.mem.byte(uint16_t(v.string.address + i)));
    return out;
  }
  // A CR ends the text, as it ends a BASIC line, so bytes left by a longer earlier text are not
  // read as part of this one.
  uint16_t put(const std::string& text, uint16_t at = 0x0A00) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(at + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(at + text.size()), 13);
    return at;
  }
  void set_from(const std::string& text) { set_clock_from_text(pc.clock, in.mem, put(text, 0x0100)); }
  void wait_centiseconds(int64_t cs) { pc.clock.wait_until(pc.clock.now() + Clock::centiseconds(cs)); }

  PcModel pc;  // the virtual clock: 2000-01-01 00:00:00
  Interpreter in{pc};
};

TEST_F(ClockFunctions, DayOfWeekMatchesTheCalendar) {
  // This date lies before the loop's range, which starts in 1980, so it is checked against a known
  // weekday instead of the clock's calendar.
  EXPECT_EQ(day_of_week_from_date(1979, 3, 1), 4);  // a Thursday
  for (uint16_t year = 1980; year <= 2099; ++year)
    for (uint8_t month = 1; month <= 12; ++month)
      for (uint8_t day = 1; day <= 31; ++day) {
        const CalendarDate date{year, month, day, 0};
        // Days run to 31 in every month, so dates such as 31 April have to be passed over here.
        if (!Clock::valid_date(date)) continue;
        ASSERT_EQ(day_of_week_from_date(year, month, day), Clock::day_of_week(date))
            << year << "-" << int(month) << "-" << int(day);
      }
}

TEST_F(ClockFunctions, TimeStringForm) {
  EXPECT_EQ(time_string(), "Sat.01 Jan 2000,00:00:00");
  ASSERT_TRUE(pc.clock.set_date(CalendarDate{2026, 12, 21, 0}));
  // The 50 hundredths have no place in the string, which stops at whole seconds.
  ASSERT_TRUE(pc.clock.set_time(TimeOfDay{11, 18, 34, 50}));
  EXPECT_EQ(time_string(), "Mon.21 Dec 2026,11:18:34");
}

TEST_F(ClockFunctions, SettingFromText) {
  // A date alone leaves the time as it was, and a time alone leaves the date. The date is dealt
  // with first: a bad time after a good date still changes the date, but 31 Feb stops the 12:00:00
  // behind it from being set. The 268 case matters because 268 - 256 is 12, a valid hour if only
  // the low byte were kept.
  const struct {
    const char* text;
    const char* after;  // TIME$ afterwards; each case starts at 2000-01-01 00:00:00
  } cases[] = {
      {"12:00:00", "Sat.01 Jan 2000,12:00:00"},
      {" 9 : 05 : 07 ", "Sat.01 Jan 2000,09:05:07"},
      {"15 mar 2024", "Fri.15 Mar 2024,00:00:00"},
      {"Mon.21 Dec 2026,11:18:34", "Mon.21 Dec 2026,11:18:34"},
      {"21 DEC 2026 11:18:34", "Mon.21 Dec 2026,11:18:34"},
      {"29 Feb 2024", "Thu.29 Feb 2024,00:00:00"},
      {"1 Jan 2001,99:00:00", "Mon.01 Jan 2001,00:00:00"},  // the date stays set
      {"12:00", "Sat.01 Jan 2000,00:00:00"},
      {"31 Feb 2000,12:00:00", "Sat.01 Jan 2000,00:00:00"},
      {"12:30:15 pm", "Sat.01 Jan 2000,00:00:00"},
      {"25:00:00", "Sat.01 Jan 2000,00:00:00"},
      {"1 Jan 1979", "Sat.01 Jan 2000,00:00:00"},
      {"7 Foo 2001", "Sat.01 Jan 2000,00:00:00"},
      {"268:00:00", "Sat.01 Jan 2000,00:00:00"},  // not hour 12 of a wrapped byte
      {"", "Sat.01 Jan 2000,00:00:00"},
      {"no digits", "Sat.01 Jan 2000,00:00:00"},
  };
  for (const auto& c : cases) {
    // Selecting the virtual source puts the clock back to its starting date and time. Without it a
    // refused text would show what an earlier case had set.
    pc.clock.set_source(ClockSource::kVirtual);
    set_from(c.text);
    EXPECT_EQ(time_string(), c.after) << '"' << c.text << '"';
  }
}

TEST_F(ClockFunctions, TimeStringSetsWhatItReads) {
  ASSERT_TRUE(pc.clock.set_date(CalendarDate{2031, 7, 4, 0}));
  ASSERT_TRUE(pc.clock.set_time(TimeOfDay{23, 59, 1, 0}));
  const std::string read = time_string();
  // The reset discards the time set above, so the second reading can match only if the string
  // itself carried the whole date and time.
  pc.clock.set_source(ClockSource::kVirtual);
  set_from(read);
  EXPECT_EQ(time_string(), read);
}

TEST_F(ClockFunctions, TimeCountsFromItsAssignment) {
  assign_time(in, 0);
  wait_centiseconds(100);
  EXPECT_EQ(read_time(in), 100);
  // TIME is signed: set to -100 it reaches 0 after 100 centiseconds, one second.
  assign_time(in, -100);
  EXPECT_EQ(read_time(in), -100);
  wait_centiseconds(100);
  EXPECT_EQ(read_time(in), 0);
}

TEST_F(ClockFunctions, TimeKeepsCountingAcrossMidnight) {
  ASSERT_TRUE(pc.clock.set_time(TimeOfDay{23, 59, 59, 0}));
  const int32_t before = read_time(in);
  // 23:59:59 is 86,399 seconds, or 8,639,900 centiseconds. Adding 250 gives 8,640,150, which is
  // 150 past the 8,640,000 of a full day: TIME keeps the large number while the clock's own count
  // starts again.
  EXPECT_EQ(before, 8'639'900);
  wait_centiseconds(250);
  EXPECT_EQ(read_time(in), before + 250);
  EXPECT_EQ(pc.clock.centiseconds_since_midnight(), 150u);
}

TEST_F(ClockFunctions, RunSeedReadingMovesTheVirtualClock) {
  uint32_t t = 0;
  // The virtual clock starts at midnight, where the count is 0, and nothing here waits. Only the
  // readings themselves can move it on, and the bound of 2000 keeps a clock that stands still from
  // looping forever.
  for (int i = 0; i < 2000 && t == 0; ++i) t = read_time_centiseconds(in);
  EXPECT_NE(t, 0u);
}

}  // namespace
}  // namespace kvo
