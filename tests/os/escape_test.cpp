// Escape: the poll that looks at the type-ahead buffer without taking from
// it, the statement poll's rhythm, and what acknowledging Escape clears.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kvo::test
