// The PC's clock: the DOS date and time of day, and the 18.2 Hz timer tick.
//
// Two sources drive it. The host source follows the host's local time and
// a monotonic host clock. The virtual source is deterministic: it starts at
// 2000-01-01 00:00:00 and moves only when the interpreter polls (one small
// step per poll) or when a wait completes (the clock jumps to the end of
// the wait at once). Tests and --virtual-clock use it.
//
// Setting the date or time (DOS functions 2Bh and 2Dh, reached by TIME$=)
// changes an offset kept here, never the host's clock.
//
// Timer ticks are delivered to the tick handler on the caller's thread,
// from poll() and from waits, never from another thread. The BIOS data
// area keeps the tick count since midnight at 0040:006C as a PC does, so
// machine code that reads it sees time pass.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>

#include "pc/address_space.h"
#include "pc/attention.h"

namespace kvo {

enum class ClockSource : uint8_t { kVirtual, kHost };

// The date as DOS function 2Ah reports it.
struct CalendarDate {
  uint16_t year = 1980;
  uint8_t month = 1;        // 1 to 12
  uint8_t day = 1;          // 1 to 31
  uint8_t day_of_week = 0;  // 0 = Sunday; filled in by Clock::date(), ignored by set_date()
};

// The time as DOS function 2Ch reports it.
struct TimeOfDay {
  uint8_t hour = 0;        // 0 to 23
  uint8_t minute = 0;      // 0 to 59
  uint8_t second = 0;      // 0 to 59
  uint8_t hundredths = 0;  // 0 to 99
};

class Clock {
 public:
  // Running time in microseconds since the clock started: monotonic, not
  // moved by setting the date or time. Deadlines of waits are Instants.
  using Instant = int64_t;
  static constexpr Instant kNever = std::numeric_limits<Instant>::max();

  // Virtual time per poll. The interpreter polls once per statement and
  // looks at the keyboard every 20th, so one keyboard look spans 200 us,
  // a fiftieth of a centisecond: a key scripted to arrive at a given
  // centisecond is seen within the same centisecond.
  static constexpr Instant kPollStep = 10;

  static constexpr uint32_t kCentisecondsPerDay = 8'640'000;
  static constexpr CalendarDate kVirtualStartDate{2000, 1, 1, 6};  // a Saturday, 00:00:00

  // BIOS data area fields the clock keeps up to date.
  static constexpr uint32_t kBdaTickCount = 0x46C;    // dword: ticks since midnight
  static constexpr uint32_t kBdaMidnightFlag = 0x470;  // byte: set when a day has passed

  explicit Clock(AddressSpace& memory, ClockSource source = ClockSource::kVirtual);
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

  // Chooses the source and starts the clock afresh (running time 0, no
  // offset, no ticks delivered). Called once at start-up.
  void set_source(ClockSource source);
  ClockSource source() const { return source_; }
  bool is_virtual() const { return source_ == ClockSource::kVirtual; }

  // --- Running time and waits ---
  Instant now();
  // One statement poll: the virtual clock advances kPollStep; due ticks are
  // delivered. Returns the current instant. The host source reads the host
  // clock only every so many polls (see read_host_clock), so this is cheap
  // enough for every statement.
  Instant poll() {
    settle_quiet_polls();
    if (source_ == ClockSource::kVirtual) {
      now_ += kPollStep;
      host_polls_left_ = kVirtualQuietPolls;
    } else if (--host_polls_left_ == 0) [[unlikely]] {
      read_host_clock();
    }
    if (now_ >= next_tick_at_) deliver_ticks();
    set_quiet_polls();
    return now_;
  }
  // The statement poll's quiet path: when this poll would deliver no tick
  // and read no host clock, and no key is due and nothing has raised the
  // attention, counts the poll and returns true. Otherwise changes nothing
  // and returns false: the caller then makes the full poll. The clock
  // keeps how many polls may pass so from the last time it changed (see
  // set_quiet_polls); the effect of those polls (the virtual clock's step,
  // the host source's count of polls) is made good when the clock is next
  // asked or changed (settle_quiet_polls), so that the quiet path is one
  // load of the alert and one count.
  [[gnu::always_inline]] bool quiet_poll() {
    if (attention_.raised() || quiet_polls_left_ == 0) return false;
    --quiet_polls_left_;
    return true;
  }
  // The keyboard's key source is due at t (kNever: no source).
  void set_key_due(Instant t);
  // When the quiet path ends; the keyboard keeps its key source's due time
  // in it, a stop request and the DOS critical-error record raise it.
  Attention& attention() { return attention_; }
  // Lets time pass until t (at once with the virtual clock, by sleeping
  // with the host clock), delivering the ticks on the way.
  void wait_until(Instant t);
  // When the next timer tick falls due; waits that block use it to keep
  // the ticks flowing.
  Instant next_tick_time() const { return next_tick_at_; }
  static constexpr Instant centiseconds(int64_t cs) { return cs * 10'000; }

  // --- DOS date and time ---
  uint64_t elapsed_centiseconds() { return uint64_t(now() / 10'000); }
  // Centiseconds since midnight, 0 to 8,639,999 (the time of day as
  // ((hour * 60 + minute) * 60 + second) * 100 + hundredths).
  uint32_t centiseconds_since_midnight();
  TimeOfDay time_of_day();
  CalendarDate date();
  // DOS 2Bh: years 1980 to 2099 and real calendar days only; false (and
  // nothing changed) otherwise. The time of day is kept.
  bool set_date(const CalendarDate& date);
  // DOS 2Dh: false (and nothing changed) for an impossible time. The date is kept.
  bool set_time(const TimeOfDay& time);

  // --- Timer tick (18.2 Hz: 1,193,182 / 65,536 per second) ---
  uint64_t ticks_delivered() const { return ticks_delivered_; }
  // Called once per tick on the polling thread (the sound queue player).
  void set_tick_handler(std::function<void()> handler) { tick_handler_ = std::move(handler); }
  // Delivers every tick due by now (called by poll and waits; public for
  // waits elsewhere in the model).
  void deliver_ticks();
  // When what happens now is placed in time: while a tick handler runs,
  // the start of its tick (however late the poll that delivered it);
  // otherwise now(). The speaker places its changes by it.
  Instant event_instant() { return delivering_ ? tick_at_ : now(); }

  // The host source's monotonic time in nanoseconds (steady_clock by
  // default); tests put a clock of their own here. Takes effect at the next
  // set_source.
  using HostNanoseconds = int64_t (*)();
  void set_host_time_source(HostNanoseconds source) { host_ns_ = source; }
  // How many polls the host source lets pass between two reads of the host clock.
  uint32_t host_poll_interval() const { return host_poll_interval_; }

  // The bounds of the host source's read interval and of the time it aims
  // to let pass between two reads.
  static constexpr uint32_t kMaxHostPollInterval = 256;
  static constexpr Instant kHostReadGapLow = 32;    // us: below it the interval doubles
  static constexpr Instant kHostReadGapHigh = 128;  // us: above it the interval shrinks

  // Calendar helpers, exposed for the DOS layer and tests.
  static bool valid_date(const CalendarDate& date);
  static uint8_t day_of_week(const CalendarDate& date);  // 0 = Sunday

 private:
  static constexpr uint32_t kFirstHostPollInterval = 16;
  // The virtual clock's count of quiet polls: more than a full poll ever
  // lets pass (the Escape poll makes one every 20 statements).
  static constexpr uint32_t kVirtualQuietPolls = 1u << 30;

  Instant host_running_time() const;
  // The quiet polls counted since set_quiet_polls, made as poll() makes
  // them: every reader and writer of the running time, the due times or
  // the host count calls this first.
  void settle_quiet_polls() {
    const uint32_t taken = quiet_polls_granted_ - quiet_polls_left_;
    now_ += Instant(taken) * poll_step_;
    host_polls_left_ -= taken;
    quiet_polls_granted_ = quiet_polls_left_;
  }
  // How many polls from now on would each be quiet (no tick or key due
  // after their step, no host read), once any of those has changed.
  void set_quiet_polls();
  // Settles on construction and sets the quiet polls again when it goes.
  struct Settled {
    explicit Settled(Clock& c) : clock(c) { clock.settle_quiet_polls(); }
    ~Settled() { clock.set_quiet_polls(); }
    Clock& clock;
  };
  // Reads the host clock for poll() and sets the number of polls until the
  // next read so that reads stay some tens of microseconds apart: fast
  // statements need not pay for a read each, slow ones do not let the
  // ticks (the sound queue, 0040:006C) or scripted keys fall behind.
  void read_host_clock();
  int64_t local_time_us();  // local date and time: us since 1980-01-01 00:00
  void update_bios_ticks(int64_t local_us);

  AddressSpace& memory_;
  ClockSource source_;
  Instant now_ = 0;
  Instant poll_step_ = kPollStep;  // 0 with the host source: its polls count down instead
  int64_t host_start_ns_ = 0;
  HostNanoseconds host_ns_;
  uint32_t host_poll_interval_ = kFirstHostPollInterval;
  uint32_t host_polls_left_ = kFirstHostPollInterval;
  Instant host_read_at_ = 0;  // running time of the last read by poll()
  int64_t offset_us_ = 0;  // set by set_date/set_time
  uint64_t ticks_delivered_ = 0;
  Instant next_tick_at_ = 0;  // kept in attention_ as well
  Attention attention_;
  uint32_t quiet_polls_left_ = 0;     // the quiet path's count
  uint32_t quiet_polls_granted_ = 0;  // its value when last set
  int64_t bios_day_ = 0;  // day number of the last BIOS tick-count update
  bool delivering_ = false;
  Instant tick_at_ = 0;  // start of the tick being delivered
  std::function<void()> tick_handler_;
};

}  // namespace kvo
