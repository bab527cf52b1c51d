// load_file_block and save_file_block, including a save that fails part
// way through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "os/dos_errors.h"
#include "os/file_blocks.h"
#include "os/file_size_limit.h"
#include "pc/dos_test_dir.h"
#include "support/basic_error.h"

namespace kvo {
namespace {

using testing::FileSizeLimit;
using testing::TestDir;

// Tests save and load blocks of memory as files inside a test directory that SetUp makes the DOS
// sandbox before a test body runs. A test puts a file name in BASIC memory as text ended by a
// carriage return, and passes its address to load_file_block or save_file_block. Results are then
// checked from both sides: the bytes in memory, and the files and number of entries in the
// directory.
constexpr uint16_t kNameText = 0x0900;

class FileBlocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk); }

  // Each call overwrites the text at kNameText, so the returned address stands for this name only
  // until the next call.
  uint16_t name(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(kNameText + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(kNameText + text.size()), 13);
    return kNameText;
  }
  void fill(uint16_t at, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) in.mem.set_byte(uint16_t(at + i), uint8_t(bytes[i]));
  }
  std::string memory(uint16_t at, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += char(in.mem.byte(uint16_t(at + i)));
    return out;
  }
  // Counting entries catches a stray file under whatever name a failed save might leave behind.
  size_t entries() const {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.exists() ? 1 : 0;
    return n;
  }

  // The interpreter is built on pc, so pc must be declared before it; destruction runs the other
  // way round.
  TestDir dir;
  PcModel pc;
  Interpreter in{pc};
};

TEST_F(FileBlocks, SaveThenLoadWithTheDefaultExtension) {
  // The length 13 is given because the data holds zero bytes, and a plain C string would end at
  // the first one.
  fill(0x3000, std::string("\r\0\x0a\x05PRINT\r\0\xff\xff", 13));
  save_file_block(in, name("PROG"), kBasicSegment, 0x3000, 13);
  EXPECT_EQ(dir.read("PROG.KVO"), std::string("\r\0\x0a\x05PRINT\r\0\xff\xff", 13));

  // The lower-case name still finds PROG.KVO. The maximum of 0x1000 is more than the 13 bytes in
  // the file, hence the short read.
  LoadedBlock got = load_file_block(in, name("prog"), kBasicSegment, 0x5000, 0x1000);
  EXPECT_EQ(got.count, 13u);
  EXPECT_TRUE(got.short_read);
  EXPECT_EQ(memory(0x5000, 13), memory(0x3000, 13));
  EXPECT_FALSE(pc.dos.is_open(5));  // closed again
}

// A DOS read into BASIC memory (as *LOAD and LOAD make) is a write the
// caches must see: a watched byte there moves the epoch.
TEST_F(FileBlocks, LoadIsNotedAsAWrite) {
  dir.write("DATA.BIN", "0123456789");
  WriteTracker& t = in.mem.writes();
  // The load fills 0x6000 to 0x6009, so the watched byte lies inside it.
  t.watch(0x6005, 1);
  const uint32_t epoch = t.epoch();
  load_file_block(in, name("DATA.BIN"), kBasicSegment, 0x6000, 0x100);
  EXPECT_NE(t.epoch(), epoch);
}

TEST_F(FileBlocks, LoadStopsAtTheMaximum) {
  dir.write("BIG", "0123456789");
  // The final dot keeps the default extension off, so BIG itself is found. Four of its ten bytes
  // satisfy the request in full, which is not a short read.
  LoadedBlock got = load_file_block(in, name("BIG."), kBasicSegment, 0x4000, 4);
  EXPECT_EQ(got.count, 4u);
  EXPECT_FALSE(got.short_read);
  EXPECT_EQ(memory(0x4000, 5), std::string("0123\0", 5));
}

TEST_F(FileBlocks, BlocksWrapInsideTheirSegment) {
  dir.write("W.BIN", "ABCD");
  // Offsets run 0xFFFE, 0xFFFF, 0x0000, 0x0001.
  load_file_block(in, name("W.BIN"), kBasicSegment, 0xFFFE, 4);
  EXPECT_EQ(memory(0xFFFE, 2), "AB");
  EXPECT_EQ(memory(0x0000, 2), "CD");
  save_file_block(in, name("COPY.BIN"), kBasicSegment, 0xFFFE, 4);
  EXPECT_EQ(dir.read("COPY.BIN"), "ABCD");
  // Another segment of the address space, not BASIC memory.
  pc.memory.write8(linear_address(0x3000, 0x10), 'Z');
  save_file_block(in, name("SEG.BIN"), 0x3000, 0x10, 1);
  EXPECT_EQ(dir.read("SEG.BIN"), "Z");
}

TEST_F(FileBlocks, Errors) {
  dir.write("ro.kvo", "keep");
  ::chmod((dir / "ro.kvo").c_str(), 0444);
  EXPECT_EQ(error_of([&] { load_file_block(in, name("MISSING"), kBasicSegment, 0, 100); }), err::kFileNotFound);
  EXPECT_EQ(error_of([&] { load_file_block(in, name("NODIR\\X"), kBasicSegment, 0, 100); }), err::kBadDirectory);
  EXPECT_EQ(error_of([&] { load_file_block(in, name("A:X"), kBasicSegment, 0, 100); }), err::kBadDrive);
  EXPECT_EQ(error_of([&] { save_file_block(in, name("NODIR\\X"), kBasicSegment, 0, 100); }), err::kBadDirectory);
  // RO gains the default extension and matches ro.kvo, whose mode forbids writing.
  EXPECT_EQ(error_of([&] { save_file_block(in, name("RO"), kBasicSegment, 0, 100); }), err::kAccessDenied);
  // Sixty characters and the four of .KVO make 64, one more than a name may have.
  EXPECT_EQ(error_of([&] { save_file_block(in, name(std::string(60, 'N')), kBasicSegment, 0, 1); }), err::kBadName);
  EXPECT_EQ(dir.read("ro.kvo"), "keep");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileBlocks, FailedSaveLeavesTheOldFileWhole) {
  const std::string old_contents(300, 'o');
  dir.write("PROG.KVO", old_contents);
  fill(0x2000, std::string(5000, 'n'));
  int error;
  {
    // The limit lies between nothing and the 5000 bytes asked for, so the save fails after it has
    // begun. The inner scope lifts the limit before the second save.
    FileSizeLimit limit(1000);
    error = error_of([&] { save_file_block(in, name("PROG"), kBasicSegment, 0x2000, 5000); });
  }
  EXPECT_EQ(error, err::kDiskFull);
  EXPECT_EQ(dir.read("PROG.KVO"), old_contents);
  EXPECT_EQ(entries(), 1u);  // the partial new file is gone
  EXPECT_FALSE(pc.dos.is_open(5));

  save_file_block(in, name("PROG"), kBasicSegment, 0x2000, 5000);  // without the limit it works
  EXPECT_EQ(dir.read("PROG.KVO"), std::string(5000, 'n'));
}

}  // namespace
}  // namespace kvo
