// PRINT# and INPUT# records: the bytes written, values read back into
// variables of each type, and what a reader makes of other bytes.
#include <gtest/gtest.h>

#include <string>

#include "os/channel_records.h"
#include "os/channels.h"
#include "os/dos_errors.h"
#include "pc/dos_test_dir.h"
#include "values/basic_text_fixture.h"

namespace kvo {
namespace {

using testing::TestDir;

class ChannelRecords : public test::BasicTextTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
    reset_channels(in);
  }
  uint16_t open(const std::string& name, OpenMode mode) {
    const uint16_t at = put(name, 0x0A00);
    return channel_open(in, at, mode);
  }
  // Runs PRINT# or INPUT# with the text after the "#".
  void print_hash(const std::string& text) { print_to_channel(in, put(text)); }
  void input_hash(const std::string& text) { input_from_channel(in, put(text)); }

  TestDir dir;
};

TEST_F(ChannelRecords, PrintWritesSlotsAndStrings) {
  const uint16_t h = open("R", OpenMode::kCreate);
  ASSERT_EQ(h, 5);
  print_hash("5,1,\"AB\"");
  print_hash("5 , 1.5 , \"\" , -1");
  channel_close(in, h);
  EXPECT_EQ(dir.read("R.KVO"), std::string("\x01\0\0\0\0AB\r"
                                           "\x00\0\0\x40\x80"
                                           "\r"
                                           "\xff\xff\xff\xff\0",
                                           19));
}

TEST_F(ChannelRecords, InputReadsByTheVariablesType) {
  let("A$=\"hello\"");
  let("N=2.5");
  const uint16_t h = open("R", OpenMode::kCreate);
  print_hash("5,N,A$,7,N,N");
  channel_set_ptr(in, h, 0);
  input_hash("5,X,S$,I%,J%,B");
  EXPECT_EQ(number("X"), number("2.5"));
  EXPECT_EQ(string("S$"), "hello");
  EXPECT_EQ(number("I%"), test::I(7));
  EXPECT_EQ(number("J%"), test::I(2));  // to_int of the real
  EXPECT_EQ(number("B"), number("2.5"));
  EXPECT_TRUE(channel_eof(in, h));
  // Past the end every value is made of zero bytes.
  input_hash("5,X,S$");
  EXPECT_EQ(number("X"), test::I(0));
  EXPECT_EQ(string("S$"), std::string(0, ' '));
  channel_close(in, h);
}

TEST_F(ChannelRecords, LongStringRunsAndStrayBytes) {
  // 255 bytes and a CR make the longest string; 256 bytes without a CR are
  // taken as an empty item and reading goes on after them.
  dir.write("L.KVO", std::string(255, 'x') + "\r" + std::string(256, 'y') + "ok\r");
  const uint16_t h = open("L", OpenMode::kRead);
  input_hash("5,A$,B$,C$");
  EXPECT_EQ(string("A$"), std::string(255, 'x'));
  EXPECT_EQ(string("B$"), "");
  EXPECT_EQ(string("C$"), "ok");
  channel_close(in, h);
}

TEST_F(ChannelRecords, StatementEndsWithoutAComma) {
  const uint16_t h = open("R", OpenMode::kCreate);
  pos = put("5,1 :REST");
  pos = print_to_channel(in, pos);
  EXPECT_EQ(mem().byte(pos), ':');
  EXPECT_EQ(error_of([&] { print_hash("5,\"A\"+1"); }), err::kTypeMismatch);
  channel_close(in, h);
}

}  // namespace
}  // namespace kvo
