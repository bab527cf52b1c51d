// The host clock source reads the host's clock only every so many polls,
// and adapts how many: fast statements read it rarely, slow ones often
// enough that the timer ticks are delivered on time.
#include <gtest/gtest.h>

#include "pc/clock.h"

namespace kvo {
namespace {

int64_t fake_ns = 0;
int64_t fake_host_clock() { return fake_ns; }

class HostClockPollingTest : public ::testing::Test {
 protected:
  HostClockPollingTest() {
    fake_ns = 0;
    clock.set_host_time_source(fake_host_clock);
    clock.set_source(ClockSource::kHost);
    clock.set_tick_handler([this] { ++handled; });
  }
  // Polls as statements that each take `ns` would.
  void run_statements(int count, int64_t ns) {
    for (int i = 0; i < count; ++i) {
      fake_ns += ns;
      clock.poll();
    }
  }
  Clock::Instant running_time() const { return fake_ns / 1000; }
  // How far behind the host's time the last delivered tick is.
  Clock::Instant tick_lateness() const { return std::max<Clock::Instant>(0, running_time() - clock.next_tick_time()); }

  AddressSpace memory;
  Clock clock{memory};
  int handled = 0;
};

TEST_F(HostClockPollingTest, FastStatementsReadTheHostClockRarely) {
  run_statements(100'000, 50);
  EXPECT_EQ(clock.host_poll_interval(), Clock::kMaxHostPollInterval);
  // Ticks are still delivered, at most one interval late.
  EXPECT_LE(tick_lateness(), Clock::kMaxHostPollInterval * 50 / 1000);
  run_statements(4'000'000, 50);  // 200 ms more: three ticks
  EXPECT_LE(tick_lateness(), Clock::kMaxHostPollInterval * 50 / 1000);
  EXPECT_EQ(handled, 3);
}

TEST_F(HostClockPollingTest, SlowStatementsKeepTheTicksOnTime) {
  run_statements(100'000, 50);
  ASSERT_EQ(clock.host_poll_interval(), Clock::kMaxHostPollInterval);
  // Statements of a millisecond each: after the first read of the slow
  // stretch every poll reads the clock, and no tick is ever more than
  // the fast stretch's interval of slow polls late.
  Clock::Instant worst = 0;
  for (uint32_t i = 0; i < 2 * Clock::kMaxHostPollInterval; ++i) {
    run_statements(1, 1'000'000);
    worst = std::max(worst, tick_lateness());
  }
  EXPECT_LE(worst, Clock::Instant(Clock::kMaxHostPollInterval) * 1000);
  EXPECT_EQ(clock.host_poll_interval(), 1u);
  for (int i = 0; i < 200; ++i) {
    run_statements(1, 1'000'000);
    EXPECT_EQ(tick_lateness(), 0) << "poll " << i;
  }
  // Statements of 10 us: the reads stay within the high gap bound.
  for (int i = 0; i < 5000; ++i) {
    run_statements(1, 10'000);
    EXPECT_LE(tick_lateness(), Clock::kHostReadGapHigh) << "poll " << i;
  }
  // Fast again: the interval grows back.
  run_statements(100'000, 50);
  EXPECT_EQ(clock.host_poll_interval(), Clock::kMaxHostPollInterval);
}

TEST_F(HostClockPollingTest, TheVirtualClockIgnoresTheHostClock) {
  clock.set_source(ClockSource::kVirtual);
  run_statements(1000, 1'000'000);
  EXPECT_EQ(clock.now(), 1000 * Clock::kPollStep);
}

}  // namespace
}  // namespace kvo
