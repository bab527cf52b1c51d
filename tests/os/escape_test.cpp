// Escape: the poll that looks at the type-ahead buffer without taking from
// it, the statement poll's rhythm, and what acknowledging Escape clears.
#include <gtest/gtest.h>

#include <iterator>
#include <thread>
#include <vector>

#include "asm/machine_call.h"
#include "core/errors.h"
#include "os/dos_errors.h"
#include "os/escape.h"
#include "os/key_input.h"
#include "os/keyboard_fixture.h"
#include "pc/dos_test_dir.h"

namespace kvo::test {
namespace {

using Escape = KeyboardTest;

TEST_F(Escape, PollLooksOnlyAtTheFirstKeySinceThePreviousPoll) {
  type_ahead("A{ESC}");
  escape_poll(in);
  EXPECT_FALSE(flags() & status::kEscapePending) << "the Escape came second";
  EXPECT_TRUE(pc.keyboard.has_key()) << "nothing is taken from the buffer";

  type_ahead("{ESC}A");
  escape_poll(in);
  EXPECT_TRUE(flags() & status::kEscapePending);
}

TEST_F(Escape, PollSeesAKeyOnlyOnce) {
  type_ahead("{ESC}");
  escape_poll(in);
  in.ws.set_status_flags(0);
  escape_poll(in);
  EXPECT_FALSE(flags() & status::kEscapePending);
}

TEST_F(Escape, DisabledEscapeIsNotPending) {
  in.ws.set_status_flags(status::kEscapeDisabled);
  type_ahead("{ESC}");
  escape_poll(in);
  EXPECT_EQ(flags(), status::kEscapeDisabled);
}

TEST_F(Escape, StatementPollLooksEveryTwentiethStatementAndRaisesAtOnce) {
  for (int round = 0; round < 2; ++round) {
    type_ahead("{ESC}");
    int statements = 0;
    const int error = error_of([&] {
      for (; statements < 100; ++statements) statement_poll(in);
    });
    EXPECT_EQ(error, 17);
    EXPECT_LT(statements, 20);
    EXPECT_FALSE(flags() & status::kEscapePending);
    EXPECT_FALSE(pc.keyboard.has_key()) << "acknowledging flushes the keyboard";
  }
}

// A closing front end's stop request ends the program at the next
// statement, whatever it is doing, as it ends machine code.
TEST_F(Escape, StopRequestEndsTheInterpreterAtTheNextStatement) {
  statement_poll(in);
  pc.stop_request = true;
  try {
    statement_poll(in);
    ADD_FAILURE() << "the statement poll went on";
  } catch (const InterpreterExit& exit) {
    EXPECT_EQ(exit.status, kStoppedStatus);
  }
  pc.stop_request = false;
}

TEST_F(Escape, AcknowledgeFlushesInputAndClosesTheExecFile) {
  kvo::testing::TestDir dir;
  ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
  dir.write("IN.TXT", "RUN\r");
  const DosResult opened = pc.dos.open("IN.TXT", dos::kAccessRead);
  ASSERT_TRUE(opened.ok());
  in.mem.set_word(ws::kExecHandle, uint16_t(opened.value));
  in.mem.set_byte(ws::kExpansionCount, 3);
  type_ahead("XYZ");
  set_flag(status::kEscapePending);

  EXPECT_EQ(error_of([&] { escape_check(in); }), 17);
  EXPECT_EQ(in.mem.word(ws::kExecHandle), 0);
  EXPECT_FALSE(pc.dos.is_open(uint16_t(opened.value)));
  EXPECT_EQ(in.mem.byte(ws::kExpansionCount), 0);
  EXPECT_FALSE(pc.keyboard.has_key());
  EXPECT_EQ(flags(), 0);
}

TEST_F(Escape, ACriticalErrorIsRaisedBeforeEscape) {
  pc.dos.record_critical_error(dos::kCriticalWriteFault, 0);
  set_flag(status::kEscapePending);
  EXPECT_EQ(error_of([&] { escape_check(in); }), err::kDiskFault);
  EXPECT_EQ(error_of([&] { escape_check(in); }), 17);
}

// A key source that wants to be polled again after a varying number of
// microseconds (none, at once, or a long while), typing a key now and then.
class ScheduledKeys : public KeySource {
 public:
  int polls = 0;
  Supply supply(Keyboard&, Clock::Instant) override { return Supply::kExhausted; }
  Clock::Instant poll(Keyboard& keyboard) override {
    ++polls;
    if (polls % 7 == 0) keyboard.type_key({'A', 0x1E});
    const Clock::Instant gap = polls % 50 == 0 ? 20'000 : (polls % 5) * 37;
    return keyboard.clock().now() + gap;
  }
};

int64_t g_host_ns = 0;
int64_t fake_host_ns() { return g_host_ns; }

// One PC polled statement by statement, with what a poll may change.
struct PolledPc {
  PcModel pc;
  Interpreter in{pc};
  ScheduledKeys keys;
  int ticks = 0;

  explicit PolledPc(ClockSource source) {
    pc.clock.set_host_time_source(fake_host_ns);
    pc.clock.set_source(source);
    pc.clock.set_tick_handler([this] { ++ticks; });
    in.ws.set_poll_counter(ws::kInitialPollCounter);
    in.mem.set_word(ws::kEscapePollTail, pc.keyboard.buffer_tail());
    pc.keyboard.attach(&keys);
  }
  ~PolledPc() { pc.keyboard.attach(nullptr); }
  std::vector<int64_t> state() {
    return {pc.clock.now(), int64_t(pc.clock.ticks_delivered()), ticks, keys.polls,
            in.ws.poll_counter(), in.mem.word(ws::kEscapePollTail), pc.keyboard.buffer_tail(),
            int64_t(pc.clock.host_poll_interval())};
  }
};

// The quiet path is only a shortcut: statement by statement, the clock, the
// ticks, the key source's polls, the poll counter and the Escape poll's
// place are those of the full poll run every time. They are compared after
// runs of statements of several lengths, since the clock makes the quiet
// polls' steps good only when it is asked.
TEST(StatementPoll, QuietPathHasTheEffectsOfTheFullPoll) {
  constexpr int kRunLengths[] = {1, 2, 7, 1, 19, 64, 3, 150};
  for (const ClockSource source : {ClockSource::kVirtual, ClockSource::kHost}) {
    g_host_ns = 0;
    PolledPc quick(source), full(source);
    int next_comparison = 0, runs = 0;
    for (int statement = 0; statement < 40'000; ++statement) {
      g_host_ns = int64_t(statement) * 2'500 + (statement % 13) * 400;
      if (statement % 3'000 == 0 && source == ClockSource::kVirtual) {
        // A wait in between, as INKEY or SOUND makes (the host clock's
        // would sleep on a host time that does not move).
        quick.pc.keyboard.wait_for_key_for(3);
        full.pc.keyboard.wait_for_key_for(3);
      }
      statement_poll(quick.in);
      statement_poll_in_full(full.in, uint8_t(full.in.ws.poll_counter() - 1));
      if (statement != next_comparison) continue;
      next_comparison += kRunLengths[runs++ % std::size(kRunLengths)];
      ASSERT_EQ(quick.state(), full.state()) << "statement " << statement << (source == ClockSource::kHost ? " (host clock)" : "");
    }
    EXPECT_GT(quick.ticks, 0);
    EXPECT_GT(quick.keys.polls, 100);
  }
}

// A stop requested on another thread ends the program at a later
// statement, not never, whatever the quiet path has seen so far.
TEST(StatementPoll, StopFromAnotherThreadEndsTheRun) {
  PolledPc run(ClockSource::kVirtual);
  run.pc.keyboard.attach(nullptr);
  std::thread stopper([&] { run.pc.stop_request = true; });
  bool stopped = false;
  try {
    for (long statement = 0; statement < 100'000'000 && !stopped; ++statement) statement_poll(run.in);
  } catch (const InterpreterExit& exit) {
    stopped = exit.status == kStoppedStatus;
  }
  stopper.join();
  EXPECT_TRUE(stopped);
}

// A critical error recorded while the stop key raised Escape is still
// raised at the next statement.
TEST_F(Escape, ACriticalErrorOutlivesTheStopKeysEscape) {
  statement_poll(in);
  pc.dos.record_critical_error(dos::kCriticalWriteFault, 0);
  pc.escape_stop = true;
  pc.stop_request = true;
  EXPECT_EQ(error_of([&] { statement_poll(in); }), 17);
  EXPECT_EQ(error_of([&] { statement_poll(in); }), err::kDiskFault);
  statement_poll(in);
}

// Escape made pending by a poke into the status byte is raised at the
// next statement, on the quiet path too.
TEST_F(Escape, PendingBitRaisesAtTheNextStatement) {
  statement_poll(in);
  set_flag(status::kEscapePending);
  EXPECT_EQ(error_of([&] { statement_poll(in); }), 17);
}

}  // namespace
}  // namespace kvo::test
