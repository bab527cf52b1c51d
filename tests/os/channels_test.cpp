// File channels: the buffer algorithm against a plain model of the file,
// the cases where buffering shows (sizes, PTR#, EXT#, EOF#), opens and
// closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "os/channel_buffers.h"
#include "os/channels.h"
#include "os/dos_errors.h"
#include "os/file_workspace.h"
#include "os/file_size_limit.h"
#include "pc/dos_test_dir.h"
#include "support/basic_error.h"

namespace kvo {
namespace {

using testing::FileSizeLimit;
using testing::TestDir;

constexpr uint16_t kNameText = 0x0900;

class Channels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
    reset_channels(in);
  }

  uint16_t name(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(kNameText + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(kNameText + text.size()), 13);
    return kNameText;
  }
  uint16_t open(const std::string& text, OpenMode mode) { return channel_open(in, name(text), mode); }
  void write(uint16_t h, const std::string& bytes) {
    for (char c : bytes) channel_write_byte(in, h, uint8_t(c));
  }
  std::string read(uint16_t h, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += char(channel_read_byte(in, h).value);
    return out;
  }

  TestDir dir;
  PcModel pc;
  Interpreter in{pc};
};

TEST_F(Channels, BuffersLieInThePoolSegment) {
  const uint16_t h = open("F", OpenMode::kCreate);
  ASSERT_EQ(h, 5);
  EXPECT_EQ(in.mem.word(ws::kBufferPoolSegment), kChannelBufferSegment);
  EXPECT_EQ(pc.memory.read8(linear_address(kChannelBufferSegment, 0x500)), kNothingBuffered);
  write(h, "xy");
  EXPECT_EQ(pc.memory.read8(linear_address(kChannelBufferSegment, 0x505)), 'y');
  EXPECT_EQ(pc.memory.read8(linear_address(kChannelBufferSegment, 0x502)), 5);  // dirty end
}

TEST_F(Channels, FullBufferIsWrittenWhenTheNextByteArrives) {
  const uint16_t h = open("B253", OpenMode::kCreate);
  write(h, std::string(252, 'a'));
  EXPECT_EQ(dir.read("B253.KVO").size(), 0u);
  write(h, "b");
  EXPECT_EQ(dir.read("B253.KVO"), std::string(252, 'a'));
  EXPECT_EQ(channel_ptr(in, h), 253u);
  EXPECT_EQ(channel_ext(in, h), 253u);
  channel_close(in, h);
  EXPECT_EQ(dir.read("B253.KVO"), std::string(252, 'a') + "b");
}

TEST_F(Channels, UpdateInTheMiddleKeepsTheRest) {
  std::string original;
  for (int i = 0; i < 1000; ++i) original += char('0' + i % 10);
  dir.write("UP.KVO", original);
  const uint16_t h = open("UP", OpenMode::kUpdate);
  EXPECT_EQ(read(h, 10), original.substr(0, 10));
  channel_write_byte(in, h, 'A');
  EXPECT_EQ(channel_ptr(in, h), 11u);
  EXPECT_EQ(channel_ext(in, h), 1000u);
  channel_close(in, h);
  std::string expected = original;
  expected[10] = 'A';
  EXPECT_EQ(dir.read("UP.KVO"), expected);
}

TEST_F(Channels, EmptyFileReadsZeroAtItsEnd) {
  dir.write("E.KVO", "");
  const uint16_t h = open("E", OpenMode::kRead);
  const ChannelByte b = channel_read_byte(in, h);
  EXPECT_EQ(b.value, 0);
  EXPECT_TRUE(b.at_end);
  EXPECT_TRUE(channel_eof(in, h));
}

TEST_F(Channels, EofCountsBufferedBytes) {
  dir.write("S.KVO", "abc");
  const uint16_t h = open("S", OpenMode::kRead);
  EXPECT_FALSE(channel_eof(in, h));
  EXPECT_EQ(read(h, 1), "a");  // DOS is now at the end; two bytes are buffered
  EXPECT_FALSE(channel_eof(in, h));
  EXPECT_EQ(read(h, 2), "bc");
  EXPECT_TRUE(channel_eof(in, h));
  EXPECT_EQ(channel_ptr(in, h), 3u);
}

// Random reads, writes and moves of PTR# on one channel, compared with a
// plain string standing for the file. Positions cross buffer boundaries and
// the end of the file (reads stop at the end; the next test goes past it).
TEST_F(Channels, AgreesWithAPlainFile) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 20; ++round) {
    std::string model(random() % 700, '\0');
    for (char& c : model) c = char('a' + random() % 26);
    dir.write("M.KVO", model);
    const uint16_t h = open("M", OpenMode::kUpdate);
    uint32_t ptr = 0;
    for (int step = 0; step < 1500; ++step) {
      const unsigned what = random() % 10;
      if (what < 4 && ptr < model.size()) {
        ASSERT_EQ(channel_read_byte(in, h).value, uint8_t(model[ptr])) << "round " << round << " step " << step;
        ++ptr;
      } else if (what < 8) {
        const char c = char('A' + random() % 26);
        channel_write_byte(in, h, uint8_t(c));
        if (ptr >= model.size()) model.resize(ptr + 1, '\0');
        model[ptr++] = c;
      } else if (what == 8) {
        ptr = random() % (model.size() + 300);
        channel_set_ptr(in, h, ptr);
      } else {
        ASSERT_EQ(channel_ptr(in, h), ptr) << "round " << round << " step " << step;
        ASSERT_EQ(channel_ext(in, h), std::max<uint32_t>(ptr, uint32_t(model.size())));
      }
    }
    channel_close(in, h);
    // A write beyond the end leaves a hole, which reads as zeros.
    ASSERT_EQ(dir.read("M.KVO"), model) << "round " << round;
  }
}

// Reading at the end gives 0 and moves PTR# on by one, once: every further
// read finds the same empty buffer. A write then lands at PTR#.
TEST_F(Channels, ReadingPastTheEnd) {
  dir.write("P.KVO", "ab");
  const uint16_t h = open("P", OpenMode::kUpdate);
  EXPECT_EQ(read(h, 2), "ab");
  EXPECT_TRUE(channel_eof(in, h));
  for (int i = 0; i < 2; ++i) {
    const ChannelByte b = channel_read_byte(in, h);
    EXPECT_TRUE(b.at_end);
    EXPECT_EQ(b.value, 0);
    EXPECT_EQ(channel_ptr(in, h), 3u);
    EXPECT_TRUE(channel_eof(in, h));
  }
  write(h, "c");
  EXPECT_EQ(channel_ptr(in, h), 4u);
  EXPECT_EQ(channel_ext(in, h), 4u);
  channel_close(in, h);
  EXPECT_EQ(dir.read("P.KVO"), std::string("ab\0c", 4));
}

TEST_F(Channels, OpenModes) {
  EXPECT_EQ(open("MISSING", OpenMode::kRead), 0);
  EXPECT_EQ(open("MISSING", OpenMode::kUpdate), 0);
  EXPECT_EQ(open("F=42", OpenMode::kUpdate), 0);  // opens, never creates
  EXPECT_FALSE(dir.exists("F.KVO"));
  EXPECT_EQ(error_of([&] { open("NODIR\\F", OpenMode::kCreate); }), err::kBadDirectory);

  dir.write("F.KVO", "keep");
  uint16_t h = open("F=2", OpenMode::kCreate);  // an open for reading and writing, not a create
  ASSERT_NE(h, 0);
  EXPECT_EQ(read(h, 4), "keep");
  channel_close(in, h);
  EXPECT_EQ(dir.read("F.KVO"), "keep");

  h = open("F = 40", OpenMode::kUpdate);  // read only, whatever the mode says
  ASSERT_NE(h, 0);
  EXPECT_EQ(error_of([&] { channel_write_byte(in, h, 'x'); channel_close(in, h); }), err::kAccessDenied);

  h = open("F", OpenMode::kCreate);
  channel_close(in, h);
  EXPECT_EQ(dir.read("F.KVO"), "");
}

TEST_F(Channels, DefaultExtension) {
  dir.write("DATA.KVO", "1");
  dir.write("DATA", "2");
  dir.mkdir("A.B");
  dir.write("A.B/DATA.KVO", "3");
  const struct {
    const char* name;
    char first;
  } cases[] = {{"DATA", '1'}, {"DATA.", '2'}, {"A.B\\DATA", '3'}, {"a.b/data", '3'}};
  for (const auto& c : cases) {
    const uint16_t h = open(c.name, OpenMode::kRead);
    ASSERT_NE(h, 0) << c.name;
    EXPECT_EQ(read(h, 1)[0], c.first) << c.name;
    channel_close(in, h);
  }
  EXPECT_EQ(error_of([&] { open(std::string(60, 'N'), OpenMode::kRead); }), err::kBadName);
  EXPECT_EQ(open(std::string(59, 'N'), OpenMode::kRead), 0);
}

TEST_F(Channels, ChannelErrors) {
  EXPECT_EQ(error_of([&] { channel_read_byte(in, 0); }), err::kChannel);
  EXPECT_EQ(error_of([&] { channel_write_byte(in, 0, 1); }), err::kChannel);
  for (uint16_t h = 1; h <= 4; ++h) EXPECT_EQ(error_of([&] { channel_close(in, h); }), err::kChannel) << h;
  EXPECT_EQ(error_of([&] { channel_close(in, 9); }), err::kChannel);  // not open
  EXPECT_EQ(error_of([&] { channel_ptr(in, 9); }), err::kChannel);
  EXPECT_EQ(error_of([&] { channel_eof(in, 19); }), err::kChannel);
}

TEST_F(Channels, CloseAllSkipsSpoolAndExec) {
  const uint16_t a = open("A", OpenMode::kCreate);
  const uint16_t spool = open("SPOOL", OpenMode::kCreate);
  const uint16_t b = open("B", OpenMode::kCreate);
  const uint16_t exec = open("EXEC", OpenMode::kCreate);
  write(a, "a");
  write(spool, "s");
  in.mem.set_word(ws::kSpoolHandle, spool);
  in.mem.set_word(ws::kExecHandle, exec);
  EXPECT_EQ(in.mem.word(ws::kHighestHandle), exec);
  close_all_channels(in);
  EXPECT_EQ(in.mem.word(ws::kHighestHandle), 4);
  EXPECT_FALSE(pc.dos.is_open(a));
  EXPECT_FALSE(pc.dos.is_open(b));
  EXPECT_TRUE(pc.dos.is_open(spool));
  EXPECT_TRUE(pc.dos.is_open(exec));
  EXPECT_EQ(dir.read("A.KVO"), "a");
  EXPECT_EQ(dir.read("SPOOL.KVO"), "");  // still buffered

  close_every_handle(in);
  EXPECT_FALSE(pc.dos.is_open(spool));
  EXPECT_FALSE(pc.dos.is_open(exec));
  EXPECT_EQ(dir.read("SPOOL.KVO"), "s");
  EXPECT_EQ(in.mem.word(ws::kSpoolHandle), 0);
}

TEST_F(Channels, CriticalErrorIsRaisedAtTheClose) {
  const uint16_t h = open("C", OpenMode::kCreate);
  pc.dos.record_critical_error(dos::kCriticalWriteProtect, dos::kCriticalWriting);
  EXPECT_EQ(error_of([&] { channel_close(in, h); }), err::kDiskReadOnly);
  EXPECT_FALSE(pc.dos.is_open(h));
}

TEST_F(Channels, DevicesAreUnbuffered) {
  std::string printed;
  pc.dos.set_device_output(dos::kStandardOutput, [&](const uint8_t* b, size_t n) { printed.append((const char*)b, n); });
  write(1, "hi");
  EXPECT_EQ(printed, "hi");
}

// A short write is "Disk full"; the buffer's bytes are dropped, and the
// handle stays open until a close succeeds.
TEST_F(Channels, ShortWriteIsDiskFull) {
  const uint16_t h = open("FULL", OpenMode::kCreate);
  {
    FileSizeLimit limit(100);
    write(h, std::string(252, 'z'));
    EXPECT_EQ(error_of([&] { write(h, "!"); }), err::kDiskFull);
    ChannelBuffer buffer(in, h);
    EXPECT_EQ(buffer.data_end(), 0);
    EXPECT_EQ(buffer.dirty_end(), 0);
  }
  EXPECT_TRUE(pc.dos.is_open(h));
  channel_close(in, h);
  EXPECT_FALSE(pc.dos.is_open(h));
  EXPECT_EQ(dir.read("FULL.KVO"), std::string(100, 'z'));
}

// Wild positions: one no file can hold is refused at PTR#=, and a byte far
// past the end finds the disk full instead of making a vast file.
TEST_F(Channels, WildPositionsNeverMakeHugeFiles) {
  struct Case {
    uint32_t ptr;
    int set_error;    // of PTR#=
    int write_error;  // of the BPUT# and the CLOSE# that writes it
  } cases[] = {
      {0xFFFFFFFFu, err::kDiskFull, kNoError}, {0x80000000u, err::kDiskFull, kNoError},
      {0x7FFFFFFFu, kNoError, err::kDiskFull}, {0x40000000u, kNoError, err::kDiskFull},
      {1000, kNoError, kNoError},
  };
  for (const Case& c : cases) {
    const uint16_t h = open("WILD", OpenMode::kCreate);
    EXPECT_EQ(error_of([&] { channel_set_ptr(in, h, c.ptr); }), c.set_error) << c.ptr;
    EXPECT_GE(int32_t(channel_ext(in, h)), 0) << c.ptr;
    EXPECT_EQ(error_of([&] {
                write(h, "A");
                channel_close(in, h);
              }),
              c.write_error)
        << c.ptr;
    if (pc.dos.is_open(h)) channel_close_quietly(in, h);
    EXPECT_LE(std::filesystem::file_size(dir.path() + "/WILD.KVO"), 1001u) << c.ptr;
  }
}

// CLOSE#0 (also the end of a program) closes every file even when one
// buffer cannot be written, and then reports that failure instead of
// losing the bytes silently; a second CLOSE#0 finds nothing left to fail.
TEST_F(Channels, CloseAllReportsALostBufferAndStillClosesEverything) {
  const uint16_t first = open("ONE", OpenMode::kCreate);
  const uint16_t second = open("TWO", OpenMode::kCreate);
  write(first, "abc");
  write(second, "xyz");
  {
    FileSizeLimit limit(0);
    EXPECT_EQ(error_of([&] { channel_close(in, 0); }), err::kDiskFull);
  }
  EXPECT_FALSE(pc.dos.is_open(first));
  EXPECT_FALSE(pc.dos.is_open(second));
  EXPECT_EQ(error_of([&] { channel_close(in, 0); }), kNoError);
}

}  // namespace
}  // namespace kvo
