// The text cursor and the text window: wrapping, scrolling, windows,
// positioning, paged mode and the shift-key hold.
#include <gtest/gtest.h>

#include <functional>

#include "os/escape.h"
#include "pc/keyboard.h"
#include "vdu/text_window.h"
#include "vdu/vdu_fixture.h"

namespace kvo::test {
namespace {

using TextCursor = VduTest;

TEST_F(TextCursor, EightyCharactersEndAtTheStartOfTheSecondRow) {
  send(std::string(80, 'x'));
  expect_cursor(0, 1);
  EXPECT_EQ(row(0), std::string(80, 'x'));
}

TEST_F(TextCursor, TheBottomRightCellScrollsAtOnce) {
  label_rows();
  send({31, 79, 24, 'Z'});
  expect_cursor(0, 24);
  EXPECT_EQ(row(0), "row1");
  EXPECT_EQ(row(23), "row24" + std::string(74, ' ') + "Z");
  EXPECT_EQ(row(24), "");
}

TEST_F(TextCursor, BackspaceAtTheTopLeftScrollsDown) {
  label_rows();
  send({30, 8});
  expect_cursor(79, 0);
  EXPECT_EQ(row(0), "");
  EXPECT_EQ(row(1), "row0");
  EXPECT_EQ(row(24), "row23");
}

TEST_F(TextCursor, DeleteBlanksTheCellBeforeTheCursor) {
  send({'A', 'B', 17, 129, 127});
  expect_cursor(1, 0);
  EXPECT_EQ(row(0), "A");
  EXPECT_EQ(attribute_at(1, 0), 0x47);  // blanked in the current colours
  send({13, 127});                        // from column 0: the end of the line above, scrolled down
  expect_cursor(79, 0);
  EXPECT_EQ(row(1), "A");
}

TEST_F(TextCursor, LineFeedAndCursorUpKeepTheColumn) {
  send({31, 7, 3, 10});
  expect_cursor(7, 4);
  send({11, 11});
  expect_cursor(7, 2);
  send({13});
  expect_cursor(0, 2);
}

TEST_F(TextCursor, TextWindowsAndTheirRefusals) {
  send({28, 5, 20, 30, 10});
  expect_cursor(5, 10);
  send({31, 3, 4});
  send({28, 2, 22, 40, 8});  // still holds the cursor (8, 14): it stays
  expect_cursor(8, 14);
  const TextWindow kept{2, 8, 40, 22};
  const struct {
    std::initializer_list<int> bytes;
  } refused[] = {
      {{28, 10, 20, 5, 0}},    // right less than left
      {{28, 0, 5, 10, 6}},     // top below bottom
      {{28, 0, 25, 79, 0}},    // bottom off the screen
      {{28, 0, 24, 80, 0}},    // right off the screen
      {{28, 128, 24, 79, 0}},  // a value of 128 or more
  };
  for (const auto& r : refused) {
    send(r.bytes);
    const TextWindow w = vdu.text_window();
    EXPECT_EQ(w.left, kept.left);
    EXPECT_EQ(w.top, kept.top);
    EXPECT_EQ(w.right, kept.right);
    EXPECT_EQ(w.bottom, kept.bottom);
    expect_cursor(8, 14);
  }
}

TEST_F(TextCursor, PositionsAreRelativeToTheWindow) {
  send({28, 10, 24, 39, 0, 31, 3, 2});
  expect_cursor(13, 2);
  EXPECT_EQ(cursor_column_in_window(in), 3);
  EXPECT_EQ(cursor_row_in_window(in), 2);
  send({31, 0, 0});
  expect_cursor(10, 0);
  send({31, 30, 0, 31, 0, 25});  // beyond the window: nothing
  expect_cursor(10, 0);
  send({31, 29, 24});
  expect_cursor(39, 24);
  send({26});
  expect_cursor(0, 0);
  EXPECT_EQ(vdu.text_window().right, 79);
  pc.video.set_cursor(0, 2, 5);
  send({28, 10, 24, 39, 6});
  expect_cursor(10, 6);
  pc.video.set_cursor(0, 2, 3);  // left of and above the window
  EXPECT_EQ(cursor_column_in_window(in), 248);
  EXPECT_EQ(cursor_row_in_window(in), 253);
}

TEST_F(TextCursor, ClearAndHomeActOnTheWindow) {
  label_rows();
  send({28, 2, 6, 5, 4, 17, 132, 12});
  expect_cursor(2, 4);
  EXPECT_EQ(row(4), "ro");
  EXPECT_EQ(row(7), "row7");
  EXPECT_EQ(attribute_at(3, 5), 0x17);
  send({'a', 'b', 30});
  expect_cursor(2, 4);
}

TEST_F(TextCursor, WindowsScrollOnlyTheirOwnCells) {
  label_rows();
  send({28, 1, 3, 3, 2, 31, 0, 0, 'A', 'B', 'C', 'D'});
  EXPECT_EQ(row(2), "rABC");
  EXPECT_EQ(row(3), "rDw3");
  send({10});
  EXPECT_EQ(row(2), "rDw3");
  EXPECT_EQ(row(3), "r");
  EXPECT_EQ(row(4), "row4");
}

TEST_F(TextCursor, AOneRowWindowIsBlankedNotScrolled) {
  label_rows();
  send({28, 0, 10, 79, 10, 'X', 10});
  EXPECT_EQ(row(9), "row9");
  EXPECT_EQ(row(10), "");
  EXPECT_EQ(row(11), "row11");
  expect_cursor(1, 10);
}

// A key source that stands in for the person at the keyboard during the
// driver's waits: each poll runs `step` and asks to be polled again.
class WaitingKeys : public KeySource {
 public:
  std::function<void(Keyboard&)> step;
  int polls = 0;

  Supply supply(Keyboard&, Clock::Instant) override { return Supply::kExhausted; }
  Clock::Instant poll(Keyboard& keyboard) override {
    ++polls;
    if (step) step(keyboard);
    return keyboard.clock().now() + 1;
  }
};

class PagedMode : public VduTest {
 protected:
  PagedMode() {
    pc.keyboard.attach(&keys);
    in.mem.set_word(0x031A, pc.keyboard.buffer_tail());  // the Escape poll has seen the buffer
  }
  ~PagedMode() override { pc.keyboard.attach(nullptr); }

  // Prints numbered lines until `lines` or the first pause, which presses Shift.
  int lines_before_pause(int lines) {
    int printed = 0;
    int at_pause = -1;
    keys.step = [&](Keyboard& k) {
      if (at_pause < 0) at_pause = printed;
      k.set_shift_state(shift_bits::kRightShift);
    };
    for (; printed < lines; ++printed) send(std::to_string(printed) + "\r\n");
    pc.keyboard.set_shift_state(0);
    keys.step = nullptr;
    return at_pause;
  }

  WaitingKeys keys;
};

TEST_F(PagedMode, PausesBeforeTheNineteenthScroll) {
  send({31, 0, 24, 14});
  EXPECT_EQ(vdu.paged_lines(), 0x80 + 18);
  EXPECT_EQ(lines_before_pause(30), 18);
  EXPECT_EQ(vdu.paged_lines(), 0x80 + 18 - 11);  // reloaded, 11 scrolls since
}

TEST_F(PagedMode, AfterAClearTheWholeWindowFillsFirst) {
  send({14, 12});
  EXPECT_EQ(vdu.paged_lines(), 0x80);
  EXPECT_EQ(lines_before_pause(25), 24);
  EXPECT_EQ(row(0), "1");  // the pause came before the first scroll
}

TEST_F(PagedMode, ASmallWindowPausesAtOnce) {
  send({28, 0, 10, 79, 5, 14, 31, 0, 0});
  EXPECT_EQ(vdu.paged_lines(), 0x80);
  EXPECT_EQ(lines_before_pause(10), 5);
}

TEST_F(PagedMode, OffByVdu15AndByAModeChange) {
  send({14, 15});
  EXPECT_EQ(vdu.paged_lines(), 0);
  send({14, 22, 3});
  EXPECT_EQ(vdu.paged_lines(), 0);
  EXPECT_EQ(lines_before_pause(40), -1);
}

TEST_F(PagedMode, EscapeEndsThePause) {
  send({31, 0, 24, 14});
  keys.step = [](Keyboard& k) { k.type_key({27, 1}); };
  for (int i = 0; i < 19; ++i) send("\r\n");
  EXPECT_TRUE(vdu.flag(status::kEscapePending));
  EXPECT_EQ(keys.polls, 1);
  expect_cursor(0, 24);
}

TEST_F(PagedMode, NothingToEndThePauseLetsOutputRunOn) {
  pc.keyboard.attach(nullptr);
  send({31, 0, 24, 14});
  for (int i = 0; i < 40; ++i) send("\r\n");
  EXPECT_EQ(vdu.paged_lines(), 0x80 + 18 - 2);
}

TEST_F(PagedMode, CtrlShiftHeldStopsOutputUntilReleased) {
  pc.keyboard.set_shift_state(shift_bits::kCtrl | shift_bits::kLeftShift);
  keys.step = [this](Keyboard& k) {
    if (keys.polls == 5) k.set_shift_state(shift_bits::kCtrl);
  };
  send("A\r\n");
  EXPECT_EQ(keys.polls, 5);
  expect_cursor(0, 1);
  send("B\r\n");  // Ctrl alone does not stop it
  EXPECT_EQ(keys.polls, 5);
}

}  // namespace
}  // namespace kvo::test
