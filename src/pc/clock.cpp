/*
 * Keeps a running time in microseconds and derives the timer ticks from it, while the DOS date and
 * time come from a local time that setting them shifts by an offset. Waits and polls move the
 * running time on, deliver_ticks then catches up on the ticks begun since, and the BIOS count is
 * worked out afresh from local time. Methods here through which a caller changes the running time
 * or a due time hold a Settled guard, which makes good the quiet polls first and recounts them
 * last.
 */
#include "pc/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace kvo {

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// The timer runs at 1,193,182 / 65,536 ticks per second, so a tick lasts
// kTickMicrosNum / kTickMicrosDen microseconds (about 54,925).
constexpr int64_t kTickRate = 1'193'182;
constexpr int64_t kTickMicrosNum = 65'536 * kMicrosPerSecond;

// The virtual source never runs further than this (some 146 years), so no
// sum of instants can overflow.
constexpr int64_t kVirtualLimit = int64_t(1) << 52;

// Rounds towards minus infinity, where C++ division rounds towards zero, so times before an epoch
// fall in the right day: floor_div(-1, 7) is -1 and floor_mod(-1, 7) is 6.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
constexpr int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last, out
  // of the month formula's way.
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  // Days since 1 March: before the day is added, March gives 2 / 5 = 0, April 155 / 5 = 31 and May
  // 308 / 5 = 61.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr CalendarDate civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing: the era's last day, 146096, gives (146096 - 100 + 4 -
  // 1) / 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const unsigned d = unsigned(doy - (153 * mp + 2) / 5 + 1);
  const unsigned m = unsigned(mp < 10 ? mp + 3 : mp - 9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return CalendarDate{uint16_t(y), uint8_t(m), uint8_t(d), 0};
}

// Local times are counted from the DOS epoch.
constexpr int64_t kDosEpochDays = days_from_civil(1980, 1, 1);
constexpr int64_t kVirtualStartMicros =
    (days_from_civil(Clock::kVirtualStartDate.year, Clock::kVirtualStartDate.month,
                     Clock::kVirtualStartDate.day) -
     kDosEpochDays) *
    kMicrosPerDay;

constexpr uint8_t weekday_from_days(int64_t days_since_1970) {
  return uint8_t(floor_mod(days_since_1970 + 4, 7));  // 1970-01-01 was a Thursday
}
static_assert(weekday_from_days(days_from_civil(2000, 1, 1)) == Clock::kVirtualStartDate.day_of_week);
static_assert(civil_from_days(days_from_civil(2026, 12, 21)).day == 21);

// Ticks that have begun by running time t (t >= 0); split so that no
// product overflows 64 bits however long the clock runs.
constexpr uint64_t ticks_at(int64_t t) {
  // kTickMicrosNum microseconds hold exactly kTickRate ticks, so whole groups are counted apart
  // and only the remainder is multiplied out.
  const int64_t q = t / kTickMicrosNum, r = t % kTickMicrosNum;
  return uint64_t(q * kTickRate + r * kTickRate / kTickMicrosNum);
}

// The first instant at which tick n has begun.
constexpr Clock::Instant tick_start(uint64_t n) {
  const int64_t q = int64_t(n / kTickRate), r = int64_t(n % kTickRate);
  // Rounds up: tick 1 starts at about 54,925.4 us, so ticks_at(54,925) is still 0 and
  // ticks_at(54,926) is 1.
  return q * kTickMicrosNum + (r * kTickMicrosNum + kTickRate - 1) / kTickRate;
}
static_assert(ticks_at(tick_start(18)) == 18 && ticks_at(tick_start(18) - 1) == 17);

constexpr bool is_leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr uint8_t days_in_month(unsigned year, unsigned month) {
  constexpr uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

int64_t steady_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The host's local date and time, in microseconds since 1980-01-01 00:00.
int64_t host_local_micros() {
  using namespace std::chrono;
  const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  const int64_t secs = floor_div(us, kMicrosPerSecond);
  const std::time_t t = std::time_t(secs);
  std::tm lt{};
  localtime_r(&t, &lt);
  const int64_t days = days_from_civil(lt.tm_year + 1900, unsigned(lt.tm_mon + 1), unsigned(lt.tm_mday));
  // A leap second (60) is held at 59 so that it cannot spill into the next minute or day.
  const int64_t second_of_day = (lt.tm_hour * 60 + lt.tm_min) * 60 + std::min(lt.tm_sec, 59);
  return (days - kDosEpochDays) * kMicrosPerDay + second_of_day * kMicrosPerSecond +
         (us - secs * kMicrosPerSecond);
}

}  // namespace

Clock::Clock(AddressSpace& memory, ClockSource source) : memory_(memory), source_(source), host_ns_(steady_ns) {
  set_source(source);
}

void Clock::set_source(ClockSource source) {
  quiet_polls_left_ = quiet_polls_granted_ = 0;
  // Its destructor recounts the quiet polls once every field below has its new value.
  const Settled settled(*this);
  source_ = source;
  now_ = 0;
  host_start_ns_ = host_ns_();
  host_poll_interval_ = kFirstHostPollInterval;
  host_polls_left_ = source == ClockSource::kVirtual ? kVirtualQuietPolls : kFirstHostPollInterval;
  poll_step_ = source == ClockSource::kVirtual ? kPollStep : 0;
  host_read_at_ = 0;
  offset_us_ = 0;
  ticks_delivered_ = 0;
  next_tick_at_ = tick_start(1);
  attention_.set_tick_due(next_tick_at_);
  const int64_t local = local_time_us();
  // Set before the first BIOS update, so that starting the clock does not count as a midnight
  // passing.
  bios_day_ = floor_div(local, kMicrosPerDay);
  memory_.write8(kBdaMidnightFlag, 0);
  update_bios_ticks(local);
}

Clock::Instant Clock::host_running_time() const {
  return (host_ns_() - host_start_ns_) / 1000;
}

void Clock::read_host_clock() {
  now_ = host_running_time();
  const Instant gap = now_ - host_read_at_;
  host_read_at_ = now_;
  uint32_t interval = host_poll_interval_;
  if (gap < kHostReadGapLow) {
    interval = std::min(interval * 2, kMaxHostPollInterval);
  } else if (gap > kHostReadGapHigh) {
    // Straight down to the interval that would have kept the gap near the
    // low bound, so that one slow stretch is not followed by more late reads.
    const Instant scaled = Instant(interval) * kHostReadGapLow / gap;
    // At least 1, because poll() decrements before it tests for zero and a count of 0 would wrap.
    // An interval of 64 with a gap of 256 us becomes 64 * 32 / 256 = 8.
    interval = uint32_t(std::max<Instant>(scaled, 1));
  }
  host_poll_interval_ = interval;
  host_polls_left_ = interval;
}

void Clock::set_quiet_polls() {
  static_assert(kPollStep > 0);
  const Instant due = attention_.next_due();
  uint64_t polls = 0;
  // Counts the steps that still end before the due time: from 0 to 54,926 that is 54,925 / 10 =
  // 5,492 polls, and the next one is a full poll. With a zero step the due time sets no limit, as
  // now_ stands still between host reads.
  if (due > now_) polls = poll_step_ == 0 ? ~uint64_t(0) : uint64_t(due - now_ - 1) / uint64_t(kPollStep);
  // One fewer than the polls left, since the poll that uses up the last must read the host clock.
  polls = std::min<uint64_t>(polls, host_polls_left_ > 0 ? host_polls_left_ - 1 : 0);
  quiet_polls_left_ = quiet_polls_granted_ = uint32_t(polls);
}

void Clock::set_key_due(Instant t) {
  const Settled settled(*this);
  attention_.set_key_due(t);
}

Clock::Instant Clock::now() {
  const Settled settled(*this);
  // Refreshes the time without delivering ticks; host_read_at_ stays, so poll() still measures its
  // gap from its own last read.
  if (source_ == ClockSource::kHost) now_ = host_running_time();
  return now_;
}

void Clock::wait_until(Instant t) {
  const Settled settled(*this);
  if (source_ == ClockSource::kVirtual) {
    // Time never moves back for a past t, and a wait for kNever ends at the limit.
    if (t > now_) now_ = std::min(t, kVirtualLimit);
    deliver_ticks();
    return;
  }
  while (now() < t) {
    // Sleeps no further than the next tick, so ticks go out during a long wait. If that tick is
    // already due the sleep returns at once.
    const Instant wake = std::min(t, next_tick_at_);
    std::this_thread::sleep_for(std::chrono::microseconds(wake - now_));
    deliver_ticks();
  }
  deliver_ticks();
}

void Clock::deliver_ticks() {
  const Settled settled(*this);
  if (delivering_) return;  // a tick handler that polls must not recurse
  delivering_ = true;
  // Machine code on the tick may end in a BASIC error or the interpreter's end.
  struct Delivering {
    bool& flag;
    ~Delivering() { flag = false; }
  } delivering{delivering_};
  if (source_ == ClockSource::kHost) now_ = host_running_time();
  if (source_ == ClockSource::kVirtual && now_ > kVirtualLimit) now_ = kVirtualLimit;
  // Fixed before the loop: ticks that fall due while handlers run are left for a later call.
  const uint64_t due = ticks_at(now_);
  const bool any = ticks_delivered_ < due;
  while (ticks_delivered_ < due) {
    // Counted before the handler runs, so a tick whose handler throws is not repeated.
    // next_tick_at_ then stays in the past, and the next poll delivers the rest.
    ++ticks_delivered_;
    tick_at_ = tick_start(ticks_delivered_);
    if (tick_handler_) tick_handler_();
  }
  next_tick_at_ = tick_start(ticks_delivered_ + 1);
  attention_.set_tick_due(next_tick_at_);
  // Once for the whole batch, as the count is computed from the time of day, not incremented.
  if (any) update_bios_ticks(local_time_us());
  delivering_ = false;
}

int64_t Clock::local_time_us() {
  // No recount is needed: settling leaves the remaining quiet polls valid.
  settle_quiet_polls();
  const int64_t base = source_ == ClockSource::kVirtual ? kVirtualStartMicros + now_ : host_local_micros();
  return base + offset_us_;
}

void Clock::update_bios_ticks(int64_t local_us) {
  const int64_t day = floor_div(local_us, kMicrosPerDay);
  const int64_t tod = local_us - day * kMicrosPerDay;
  // At noon this is 786,521, or 0x000C0059, stored as low word 0x0059 and then high word 0x000C.
  const auto ticks = uint32_t(tod * kTickRate / kTickMicrosNum);
  memory_.write16(kBdaTickCount, uint16_t(ticks));
  memory_.write16(kBdaTickCount + 2, uint16_t(ticks >> 16));
  // Only a later day raises the flag; local time stepping back does not.
  if (day > bios_day_) memory_.write8(kBdaMidnightFlag, 1);
  bios_day_ = day;
}

uint32_t Clock::centiseconds_since_midnight() {
  return uint32_t(floor_mod(local_time_us(), kMicrosPerDay) / 10'000);
}

TimeOfDay Clock::time_of_day() {
  // All fields come from one reading: 4,523,456 splits into 56 hundredths, 54 seconds, 33 minutes
  // and 12 hours.
  uint32_t cs = centiseconds_since_midnight();
  TimeOfDay t;
  t.hundredths = uint8_t(cs % 100);
  cs /= 100;
  t.second = uint8_t(cs % 60);
  cs /= 60;
  t.minute = uint8_t(cs % 60);
  t.hour = uint8_t(cs / 60);
  return t;
}

CalendarDate Clock::date() {
  const int64_t days = floor_div(local_time_us(), kMicrosPerDay) + kDosEpochDays;
  CalendarDate d = civil_from_days(days);
  d.day_of_week = weekday_from_days(days);
  return d;
}

bool Clock::valid_date(const CalendarDate& d) {
  // The month is checked before days_in_month uses it as a table index.
  return d.year >= 1980 && d.year <= 2099 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= days_in_month(d.year, d.month);
}

uint8_t Clock::day_of_week(const CalendarDate& d) {
  if (d.month < 1 || d.month > 12) return 0;
  return weekday_from_days(days_from_civil(d.year, d.month, d.day));
}

bool Clock::set_date(const CalendarDate& d) {
  if (!valid_date(d)) return false;
  const int64_t local = local_time_us();
  const int64_t target =
      (days_from_civil(d.year, d.month, d.day) - kDosEpochDays) * kMicrosPerDay + floor_mod(local, kMicrosPerDay);
  // Adds to earlier shifts. The difference is whole days, and now_ is untouched, so ticks and wait
  // deadlines do not move.
  offset_us_ += target - local;
  bios_day_ = floor_div(target, kMicrosPerDay);  // a date set by hand is not a midnight passing
  update_bios_ticks(target);
  return true;
}

bool Clock::set_time(const TimeOfDay& t) {
  if (t.hour > 23 || t.minute > 59 || t.second > 59 || t.hundredths > 99) return false;
  const int64_t local = local_time_us();
  const int64_t second_of_day = (t.hour * 60 + t.minute) * 60 + t.second;
  const int64_t target = floor_div(local, kMicrosPerDay) * kMicrosPerDay + second_of_day * kMicrosPerSecond +
                         t.hundredths * int64_t(10'000);
  offset_us_ += target - local;
  // bios_day_ is not preset here: target lies in the same day as local, and a midnight passed
  // since the last update must still raise the flag.
  update_bios_ticks(target);
  return true;
}

}  // namespace kvo
