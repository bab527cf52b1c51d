// The output path: capture mode, the *OPT stream and the *SPOOL copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "os/char_output.h"
#include "os/dos_errors.h"
#include "os/file_size_limit.h"
#include "os/keyboard_fixture.h"
#include "pc/dos_test_dir.h"

namespace kvo::test {
namespace {

class CharOutput : public KeyboardTest {
 protected:
  void print(std::string_view text) {
    for (char c : text) print_entry(in, uint8_t(c));
  }
};

TEST_F(CharOutput, CaptureKeepsPrintableCharactersAndShowsNothing) {
  set_flag(status::kCapture);
  in.mem.set_word(ws::kCapturePointer, 0x0100);
  // Six visible or control bytes beyond the first do not all count: A, the space, B and C are
  // stored, while CR, LF and 07h are dropped, so the pointer moves by four.
  print("A B\r\nC\x07");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(in.mem.word(ws::kCapturePointer), 0x0104);
  in.mem.set_byte(0x0104, 13);
  EXPECT_EQ(text_at(0x0100), "A BC");
}

TEST_F(CharOutput, CaptureStopsAtTheEndOfItsPage) {
  set_flag(status::kCapture);
  // W goes to 01FD and X to 01FE. Y lands on 01FF, where the pointer stays, so Z overwrites it and
  // the next page is untouched.
  in.mem.set_word(ws::kCapturePointer, 0x01FD);
  print("WXYZ");
  EXPECT_EQ(in.mem.word(ws::kCapturePointer), 0x01FF);
  EXPECT_EQ(in.mem.byte(0x01FE), 'X');
  EXPECT_EQ(in.mem.byte(0x01FF), 'Z');
  EXPECT_EQ(in.mem.byte(0x0200), 0);
}

TEST_F(CharOutput, OptStreamsChooseDosHandles) {
  // The expected handles follow ((stream + 1) & 3) + 1: stream 2 gives 4, stream 3 wraps round to
  // 1, and FFFFh becomes 0 before the mask and also gives 1.
  struct Case {
    uint16_t stream;
    uint16_t handle;
  } cases[] = {{1, 3}, {2, 4}, {3, 1}, {4, 2}, {5, 3}, {0xFFFF, 1}};
  for (const Case& c : cases) EXPECT_EQ(output_stream_handle(c.stream), c.handle) << c.stream;
}

TEST_F(CharOutput, TheOptStreamReplacesTheScreen) {
  std::string device;
  pc.dos.set_device_output(1, [&](const uint8_t* bytes, size_t n) { device.append(bytes, bytes + n); });
  // Stream 3 maps to DOS handle 1, the one whose output is collected above.
  in.mem.set_word(ws::kOutputStream, 3);
  print("HI");
  EXPECT_EQ(device, "HI");
  EXPECT_EQ(shown, "");
}

TEST_F(CharOutput, SpoolingCopiesOutputAndStopsWhenAWriteFails) {
  kvo::testing::TestDir dir;
  ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
  const DosResult created = pc.dos.create("SPOOL.TXT");
  ASSERT_TRUE(created.ok());
  in.mem.set_word(ws::kSpoolHandle, uint16_t(created.value));
  print("AB");
  // The handle is closed while the workspace still names it, so the copy of the next character has
  // to fail.
  pc.dos.close(uint16_t(created.value));
  EXPECT_EQ(dir.read("SPOOL.TXT"), "AB");
  EXPECT_EQ(shown, "AB");

  EXPECT_NE(error_of([&] { print("C"); }), -1);
  EXPECT_EQ(in.mem.word(ws::kSpoolHandle), 0) << "spooling ends";
  print("D");
  // C is on the screen although its print raised an error, so a failed copy does not cost the
  // character its display.
  EXPECT_EQ(shown, "ABCD");
}

// A write that takes nothing is a full disk, on the *SPOOL file as on a
// channel; spooling then ends and what was written stays.
TEST_F(CharOutput, SpoolingOnAFullDiskRaisesDiskFull) {
  kvo::testing::TestDir dir;
  ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
  const DosResult created = pc.dos.create("SPOOL.TXT");
  ASSERT_TRUE(created.ok());
  in.mem.set_word(ws::kSpoolHandle, uint16_t(created.value));
  print("AB");
  {
    // The file already holds two bytes, so under this limit the write of C can take nothing.
    kvo::testing::FileSizeLimit limit(2);
    EXPECT_EQ(error_of([&] { print("C"); }), err::kDiskFull);
  }
  EXPECT_EQ(in.mem.word(ws::kSpoolHandle), 0);
  pc.dos.close(uint16_t(created.value));
  EXPECT_EQ(dir.read("SPOOL.TXT"), "AB");
}

// *OPT 3 with standard output on a full disk: "Disk full", and output goes
// back to the screen so that the report can be seen.
TEST_F(CharOutput, OptStreamOnAFullDiskRaisesDiskFullAndReturnsToTheScreen) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  // Anything still buffered in stdout must go out before descriptor 1 is redirected, or it would
  // be flushed into /dev/full and lost.
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(full, 1);
  ::close(full);
  in.mem.set_word(ws::kOutputStream, 3);
  // The error is kept and checked only after descriptor 1 is restored, so that a failure message
  // reaches the real standard output.
  const int error = error_of([&] { print("X"); });
  ::dup2(saved, 1);
  ::close(saved);
  EXPECT_EQ(error, err::kDiskFull);
  EXPECT_EQ(in.mem.word(ws::kOutputStream), 0);
  print("Y");
  EXPECT_EQ(shown, "Y");
}

}  // namespace
}  // namespace kvo::test
