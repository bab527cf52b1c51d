/*
 * Checks the emulated PC clock: running time, the date and time of day, the tick handler, and the
 * tick count and midnight flag the clock keeps in BIOS memory. Most tests use the virtual clock,
 * which moves only when it is polled or waited on, so they can expect exact values; one test
 * switches to the host's clock and allows a margin. A test moves the clock by polls, waits or
 * setters, then reads the results from the clock, from the memory it shares with the fixture, or
 * from both.
 */
#include "pc/clock.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

constexpr Clock::Instant cs(int64_t n) { return Clock::centiseconds(n); }

class ClockTest : public ::testing::Test {
 protected:
  // The BIOS count is 32 bits wide, stored as two words with the low one first.
  uint32_t bios_ticks() { return uint32_t(memory.read16(0x46C)) | uint32_t(memory.read16(0x46E)) << 16; }
  static TimeOfDay tod(int h, int m, int s, int hs = 0) {
    return TimeOfDay{uint8_t(h), uint8_t(m), uint8_t(s), uint8_t(hs)};
  }
  // The weekday is left at 0, since the clock works it out from the other three fields.
  static CalendarDate day(int y, int m, int d) { return CalendarDate{uint16_t(y), uint8_t(m), uint8_t(d), 0}; }

  AddressSpace memory;
  Clock clock{memory};
};

TEST_F(ClockTest, VirtualClockStartsAtMidnightOnTheFirstOf2000) {
  const CalendarDate d = clock.date();
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.day_of_week, 6);  // Saturday
  EXPECT_EQ(clock.centiseconds_since_midnight(), 0u);
  EXPECT_EQ(bios_ticks(), 0u);
}

TEST_F(ClockTest, PollsAdvanceAFractionOfACentisecond) {
  // Twenty polls (one keyboard look) stay well inside a centisecond.
  static_assert(20 * Clock::kPollStep * 10 <= cs(1));
  for (int i = 0; i < 1000; ++i) clock.poll();
  EXPECT_EQ(clock.now(), 1000 * Clock::kPollStep);
  EXPECT_EQ(clock.centiseconds_since_midnight(), uint32_t(1000 * Clock::kPollStep / cs(1)));
}

TEST_F(ClockTest, TicksComeEighteenPointTwoTimesASecond) {
  int handled = 0;
  clock.set_tick_handler([&] { ++handled; });
  // The timer ticks at 1,193,182 / 65,536 = 18.2065 Hz. One second holds 18 whole ticks and ten
  // seconds 182.
  clock.wait_until(cs(100));
  EXPECT_EQ(handled, 18);
  EXPECT_EQ(bios_ticks(), 18u);
  clock.wait_until(cs(1000));
  EXPECT_EQ(handled, 182);
  // Polls deliver ticks too, at the right poll.
  const Clock::Instant next = clock.next_tick_time();
  while (clock.now() + Clock::kPollStep < next) clock.poll();
  EXPECT_EQ(handled, 182);
  // The loop stopped at the last poll before the tick, so this single step reaches it.
  clock.poll();
  EXPECT_EQ(handled, 183);
}

TEST_F(ClockTest, SettingTheTimeKeepsTheDateAndRunningTime) {
  clock.wait_until(cs(12345));
  ASSERT_TRUE(clock.set_time(tod(11, 18, 34, 56)));
  const TimeOfDay t = clock.time_of_day();
  EXPECT_EQ(t.hour, 11);
  EXPECT_EQ(t.minute, 18);
  EXPECT_EQ(t.second, 34);
  EXPECT_EQ(t.hundredths, 56);
  EXPECT_EQ(clock.centiseconds_since_midnight(), ((11 * 60 + 18) * 60 + 34) * 100u + 56);
  EXPECT_EQ(clock.date().day, 1);
  EXPECT_EQ(clock.now(), cs(12345));
  // wait_until takes running time, which set_time did not change. 150 centiseconds after 34.56 s
  // is 36.06 s.
  clock.wait_until(cs(12345 + 150));
  EXPECT_EQ(clock.time_of_day().second, 36);
  EXPECT_EQ(clock.time_of_day().hundredths, 6);
  ASSERT_TRUE(clock.set_time(tod(12, 0, 0)));
  EXPECT_EQ(bios_ticks(), 786521u);  // 43,200 s at 1,193,182 / 65,536 Hz
}

TEST_F(ClockTest, SettingTheDateKeepsTheTimeOfDay) {
  clock.set_time(tod(11, 18, 34));
  ASSERT_TRUE(clock.set_date(day(2026, 12, 21)));
  const CalendarDate d = clock.date();
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 21);
  EXPECT_EQ(d.day_of_week, 1);  // Monday
  EXPECT_EQ(clock.time_of_day().hour, 11);
  EXPECT_EQ(clock.time_of_day().second, 34);
  EXPECT_EQ(memory.read8(Clock::kBdaMidnightFlag), 0);
}

TEST_F(ClockTest, ImpossibleDatesAndTimesChangeNothing) {
  // Dates run from 1980 to 2099, and both ends are accepted further down. 2000 is a leap year and
  // 2001 is not, so 29 February is refused only for 2001.
  const CalendarDate bad_dates[] = {day(2000, 2, 31), day(2001, 2, 29), day(1979, 12, 31), day(2100, 1, 1),
                                    day(2000, 13, 1), day(2000, 0, 1),  day(2000, 4, 31),  day(2000, 1, 0)};
  for (const CalendarDate& d : bad_dates) {
    EXPECT_FALSE(clock.set_date(d)) << d.year << "-" << int(d.month) << "-" << int(d.day);
    EXPECT_EQ(clock.date().year, 2000);
    EXPECT_EQ(clock.date().day, 1);
  }
  EXPECT_TRUE(clock.set_date(day(2000, 2, 29)));
  EXPECT_TRUE(clock.set_date(day(1980, 1, 1)));
  EXPECT_TRUE(clock.set_date(day(2099, 12, 31)));
  // A known time to compare with: after each refusal the hour must still be 1.
  clock.set_time(tod(1, 2, 3));
  const TimeOfDay bad_times[] = {tod(24, 0, 0), tod(12, 60, 0), tod(12, 0, 60), tod(12, 0, 0, 100)};
  for (const TimeOfDay& t : bad_times) {
    EXPECT_FALSE(clock.set_time(t));
    EXPECT_EQ(clock.time_of_day().hour, 1);
  }
}

TEST_F(ClockTest, DayOfWeek) {
  struct Case { int y, m, d, weekday; };
  // Weekdays count from Sunday = 0. 29 February 1980 is 59 days after 1 January, a Tuesday (2); 59
  // leaves 3 when divided by 7, and 2 + 3 = 5, Friday.
  const Case cases[] = {{1980, 1, 1, 2}, {1980, 2, 29, 5}, {2000, 2, 29, 2}, {2026, 12, 21, 1}, {2099, 12, 31, 4}};
  for (const Case& c : cases) EXPECT_EQ(Clock::day_of_week(day(c.y, c.m, c.d)), c.weekday) << c.y;
}

TEST_F(ClockTest, MidnightRollsTheDateAndRaisesTheBiosFlag) {
  clock.set_date(day(2000, 2, 28));
  // Half a second before midnight, so a wait of one second ends at 00:00:00.50.
  clock.set_time(tod(23, 59, 59, 50));
  clock.wait_until(clock.now() + cs(100));
  EXPECT_EQ(clock.date().month, 2);
  EXPECT_EQ(clock.date().day, 29);
  EXPECT_EQ(clock.centiseconds_since_midnight(), 50u);
  EXPECT_EQ(memory.read8(Clock::kBdaMidnightFlag), 1);
  // The tick count starts again at midnight. Half a second is about 9 ticks, while a count that
  // ran on would be above 1.5 million.
  EXPECT_LT(bios_ticks(), 18u);
}

TEST_F(ClockTest, HostClockFollowsTheHostAndSetsOnlyItsOffset) {
  clock.set_source(ClockSource::kHost);
  EXPECT_FALSE(clock.is_virtual());
  EXPECT_GE(clock.date().year, 2020);
  const Clock::Instant a = clock.now();
  clock.wait_until(a + cs(2));
  EXPECT_GE(clock.now(), a + cs(2));
  ASSERT_TRUE(clock.set_time(tod(3, 4, 5)));
  const TimeOfDay t = clock.time_of_day();
  EXPECT_EQ(t.hour, 3);
  EXPECT_EQ(t.minute, 4);
  // Real time passes between setting and reading, so the second may have moved on from 5.
  EXPECT_LE(t.second, 6);
  // A fresh clock reads the host again, not what was set.
  Clock other(memory, ClockSource::kHost);
  EXPECT_TRUE(other.time_of_day().hour != 3 || other.time_of_day().minute != 4);
}

}  // namespace
}  // namespace kvo
