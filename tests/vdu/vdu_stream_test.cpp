// The byte stream: parameter collection, the disabled state, printer echo
// and what reaches the teletype channel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "vdu/vdu_fixture.h"

namespace kvo::test {
namespace {

using VduStream = VduTest;

TEST_F(VduStream, ParametersAreTakenWhateverTheirValue) {
  send({17, 13});  // 13 is the colour, not a carriage return
  EXPECT_EQ(vdu.text_attribute(), 0x0D);
  send({17, 127, 'A'});
  expect_cursor(1, 0);
  EXPECT_EQ(char_at(0, 0), 'A');
  EXPECT_EQ(attribute_at(0, 0), 0x8F);  // colour 15 (white), and bit 4 of 127 flashes
  EXPECT_EQ(vdu.pending_count(), 0);
  EXPECT_EQ(tapped, "A");
}

TEST_F(VduStream, Vdu27ShowsAnyByteAsACharacter) {
  send({'X', 27, 13, 27, 'Y'});
  EXPECT_EQ(char_at(1, 0), 13);
  EXPECT_EQ(char_at(2, 0), 'Y');
  expect_cursor(3, 0);
  EXPECT_EQ(tapped, "XY");  // code 13 is shown as a glyph, not a return
}

TEST_F(VduStream, QueueHoldsTheLastParameterAtTheEnd) {
  send({25, 4, 0x34, 0x12, 0x78, 0x56});
  EXPECT_EQ(in.mem.word(0x0343), 0x1234);
  EXPECT_EQ(in.mem.word(0x0345), 0x5678);
  EXPECT_EQ(in.mem.byte(0x0342), 4);
  send({28, 1, 2, 3});
  EXPECT_EQ(vdu.pending_code(), 28);
  EXPECT_EQ(vdu.pending_count(), 1);
  EXPECT_EQ(in.mem.byte(0x0345), 3);  // the first three of four parameters so far
  EXPECT_EQ(in.mem.byte(0x0343), 1);
}

TEST_F(VduStream, DisabledOutputConsumesParametersAndShowsNothing) {
  send("AB");
  send({21});
  send("CD");
  send({22, 3});  // the 3 is taken as the mode parameter: no mode change
  send({12, 31, 0, 0, 7});
  EXPECT_EQ(row(0), "AB");
  expect_cursor(2, 0);
  EXPECT_EQ(pc.video.bell_count(), 0u);
  send({6});
  send("E");
  EXPECT_EQ(row(0), "ABE");
  EXPECT_EQ(tapped, "ABE");
}

TEST_F(VduStream, PokedPendingStateStaysInsideTheWorkspace) {
  in.mem.set_byte(0x0347, 200);  // no such code
  in.mem.set_byte(0x0348, 1);
  send({'A', 'B'});
  EXPECT_EQ(row(0), "B");
  in.mem.set_byte(0x0348, 255);  // parameters below the queue, still in BASIC memory
  send({'C'});
  EXPECT_EQ(in.mem.byte(0x0347 - 255), 'C');
  EXPECT_EQ(vdu.pending_count(), 254);
}

// The teletype channel sees characters at the text cursor and the cursor
// actions 7, 8, 9, 10, 13 and 127, nothing else.
TEST_F(VduStream, ScreenTapSeesTextAndCursorActionsOnly) {
  const struct {
    std::initializer_list<int> bytes;
    std::string seen;
  } cases[] = {
      {{'H', 'i', 13, 10}, "Hi\r\n"},
      {{7, 8, 9, 127}, "\a\b\t\x7F"},
      {{11, 12, 14, 15, 30, 0, 20}, ""},
      {{31, 'A', 'B', 17, 'C', 28, 0, 24, 79, 0}, ""},
      {{0x80, 0xFF, 27, 0xE9, 27, 7}, "\x80\xFF\xE9"},
      {{2, 3, 4, 5, 6, 1, 'x'}, ""},
  };
  for (const auto& c : cases) {
    tapped.clear();
    send(c.bytes);
    EXPECT_EQ(tapped, c.seen);
  }
}

class PrinterEcho : public VduTest {
 protected:
  PrinterEcho() : path(::testing::TempDir() + "vdu_printer_" + std::to_string(::getpid()) + ".txt") {
    std::remove(path.c_str());
    pc.dos.set_printer_file(path);
  }
  ~PrinterEcho() override {
    pc.dos.set_printer_file("");
    std::remove(path.c_str());
  }
  std::string printed() const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
  }

  std::string path;
};

TEST_F(PrinterEcho, PrintableBytesAndLineCodesReachThePrinter) {
  send({'N', 2, 'A', 13, 10, 7, 17, 2, 127, 8, 9, 11, 12, 1, 'Z', 3, 'Q'});
  EXPECT_EQ(printed(), std::string("A\r\n\x7F\b\t\v\fZ"));
  EXPECT_EQ(row(0), "Q");  // VDU 12 cleared the screen; VDU 1 shows nothing
}

TEST_F(PrinterEcho, DisabledOutputStillEchoes) {
  send({2, 21, 'B', 13, 10, 7, 30, 1, 'P', 6, 3});
  EXPECT_EQ(printed(), "B\r\nP");
  EXPECT_EQ(row(0), "");
}

}  // namespace
}  // namespace kvo::test
