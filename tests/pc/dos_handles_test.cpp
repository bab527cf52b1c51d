// Handles of the DOS layer: numbering, the limit, access modes, reading,
// writing, seeking, input status, and the devices.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// Checks the handle calls of a Dos whose drive C: is a test directory, comparing the DOS-side
// results with the bytes left on the host. open_ok and create_ok turn a result into the 16-bit
// number that write_text, read_text and the direct calls take. Each open file carries its own
// position from call to call, so the steps inside a test depend on their order. Errors come back
// in the result, and the tests compare the exact code.
class DosHandles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dos.set_sandbox(dir.path()), dos::kOk); }

  // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a failure
  // the test goes on with whatever value the result held.
  uint16_t open_ok(const std::string& name, uint8_t access) {
    DosResult r = dos.open(name, access);
    EXPECT_TRUE(r.ok()) << name << " error " << r.error;
    return uint16_t(r.value);
  }
  uint16_t create_ok(const std::string& name) {
    DosResult r = dos.create(name);
    EXPECT_TRUE(r.ok()) << name << " error " << r.error;
    return uint16_t(r.value);
  }
  DosResult write_text(uint16_t h, const std::string& text) {
    return dos.write(h, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
  }
  // The string is cut to the count the call reports, so a read at the end of a file gives an empty
  // string and not count zero bytes.
  std::string read_text(uint16_t h, uint32_t count) {
    std::vector<uint8_t> buffer(count);
    DosResult r = dos.read(h, buffer.data(), count);
    EXPECT_TRUE(r.ok());
    return std::string(buffer.begin(), buffer.begin() + r.value);
  }

  // Declared before dos, so dos is destroyed first, while its directory object still exists.
  TestDir dir;
  Dos dos;
};

TEST_F(DosHandles, DevicesHoldTheFirstFiveHandlesAndFilesStartAtFive) {
  for (uint16_t h = 0; h < dos::kFirstFileHandle; ++h) EXPECT_TRUE(dos.is_open(h)) << h;
  EXPECT_EQ(create_ok("A.KVO"), 5);
  EXPECT_EQ(create_ok("B.KVO"), 6);
}

TEST_F(DosHandles, TwentyHandlesAtMostAndAClosedNumberIsReused) {
  dir.write("F", "x");
  std::vector<uint16_t> handles;
  // 20 - 5 = 15 opens fill numbers 5 to 19, all on the same file.
  for (int i = 0; i < dos::kMaxHandles - dos::kFirstFileHandle; ++i) handles.push_back(open_ok("F", 0x40));
  EXPECT_EQ(handles.back(), 19);
  EXPECT_EQ(dos.open("F", 0x40).error, dos::kTooManyOpenFiles);
  EXPECT_EQ(dos.create("G").error, dos::kTooManyOpenFiles);
  ASSERT_TRUE(dos.close(9).ok());
  // The lowest free number is handed out: 9 is the only gap.
  EXPECT_EQ(open_ok("F", 0x40), 9);
}

TEST_F(DosHandles, AccessModeDecidesWhatAHandleMayDo) {
  dir.write("F", "hello");
  uint16_t reader = open_ok("F", dos::kAccessRead | dos::kShareDenyNone);
  EXPECT_EQ(write_text(reader, "x").error, dos::kAccessDenied);
  EXPECT_EQ(read_text(reader, 10), "hello");

  uint16_t writer = open_ok("F", dos::kAccessWrite);
  uint8_t byte;
  EXPECT_EQ(dos.read(writer, &byte, 1).error, dos::kAccessDenied);
  // Writing starts at position 0 and replaces one byte, so "hello" becomes "Jello".
  EXPECT_EQ(write_text(writer, "J").value, 1u);
  ASSERT_TRUE(dos.close(writer).ok());
  EXPECT_EQ(dir.read("F"), "Jello");  // opening never empties a file

  // F exists, so these refusals come from the access code and not from the name.
  EXPECT_EQ(dos.open("F", 0x03).error, dos::kInvalidAccessCode);
  EXPECT_EQ(dos.open("F", 0x52).error, dos::kInvalidAccessCode);
  // A missing last part and a missing directory before it give different errors.
  EXPECT_EQ(dos.open("MISSING", 0).error, dos::kFileNotFound);
  EXPECT_EQ(dos.open("NODIR\\F", 0).error, dos::kPathNotFound);
}

TEST_F(DosHandles, ReadOnlyFileOpensForReadingOnly) {
  dir.write("RO", "keep");
  ::chmod((dir / "RO").c_str(), 0444);
  EXPECT_EQ(dos.open("RO", dos::kAccessReadWrite).error, dos::kAccessDenied);
  EXPECT_EQ(dos.open("RO", dos::kAccessWrite).error, dos::kAccessDenied);
  EXPECT_EQ(dos.create("RO").error, dos::kAccessDenied);
  EXPECT_EQ(read_text(open_ok("RO", dos::kAccessRead), 10), "keep");
  // The refused create must not have emptied the file on its way to the error.
  EXPECT_EQ(dir.read("RO"), "keep");
}

TEST_F(DosHandles, CreateEmptiesAnExistingFileAndCanMakeItReadOnly) {
  dir.write("F", "old contents");
  uint16_t h = create_ok("F");
  EXPECT_EQ(write_text(h, "new").value, 3u);
  // The write left the position at 3; without this seek the read would find nothing. It also shows
  // that a created handle may read.
  EXPECT_EQ(dos.seek(h, 0, dos::SeekOrigin::kStart).value, 0u);
  EXPECT_EQ(read_text(h, 20), "new");
  dos.close(h);
  EXPECT_EQ(dir.read("F"), "new");

  uint16_t ro = dos.create("LOCKED", dos::kReadOnly).value;
  EXPECT_EQ(write_text(ro, "still writes").value, 12u);  // the handle keeps its access
  dos.close(ro);
  // Masked, because other attribute bits may be set as well.
  EXPECT_EQ(dos.get_attributes("LOCKED").value & dos::kReadOnly, dos::kReadOnly);
  EXPECT_EQ(dos.create(".").error, dos::kAccessDenied);  // a directory
}

TEST_F(DosHandles, SeekFromEachOriginWith32BitPositions) {
  uint16_t h = create_ok("F");
  write_text(h, "0123456789");
  struct Case {
    int32_t offset;
    dos::SeekOrigin origin;
    uint32_t position;
    char next;  // the byte read there, 0 for none
  };
  // The order matters, since each read moves the position for the next case. Reading '9' at 9
  // leaves 10; the read at the end gets nothing and stays at 10, so -3 from there gives 7. From
  // the start the offset counts as unsigned: -1 is 0xFFFFFFFF.
  const Case cases[] = {
      {3, dos::SeekOrigin::kStart, 3, '3'},
      {2, dos::SeekOrigin::kCurrent, 6, '6'},     // after reading '3' at 3: 4 + 2
      {-1, dos::SeekOrigin::kEnd, 9, '9'},
      {0, dos::SeekOrigin::kEnd, 10, 0},
      {-3, dos::SeekOrigin::kCurrent, 7, '7'},
      {int32_t(0x80000000u), dos::SeekOrigin::kStart, 0x80000000u, 0},  // unsigned from the start
      {-1, dos::SeekOrigin::kStart, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    DosResult r = dos.seek(h, c.offset, c.origin);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, c.position) << c.offset;
    // A read at or beyond the end succeeds with no bytes; read_text checks that it is no error.
    std::string got = read_text(h, 1);
    EXPECT_EQ(got, c.next ? std::string(1, c.next) : std::string()) << c.offset;
  }
  EXPECT_EQ(dos.seek(h, 0, dos::SeekOrigin::kEnd).value, 10u);  // seeking far did not grow it
}

TEST_F(DosHandles, WritingAtThe4GiBLimitFindsTheDiskFull) {
  uint16_t h = create_ok("F");
  // Only positions 0xFFFFFFFE and 0xFFFFFFFF are left, room for two of the four bytes.
  ASSERT_EQ(dos.seek(h, -2, dos::SeekOrigin::kStart).value, 0xFFFFFFFEu);
  DosResult r = write_text(h, "abcd");
  ASSERT_TRUE(r.ok());
  // Not exactly 2, because the host file system may take fewer bytes at so high an offset.
  EXPECT_LE(r.value, 2u);  // never a position beyond 32 bits
}

TEST_F(DosHandles, InputStatusTellsTheEndOfAFile) {
  uint16_t h = create_ok("F");
  EXPECT_EQ(dos.input_status(h).value, dos::kInputAtEnd);  // empty
  write_text(h, "ab");
  // The write left the position at 2, which is also the size.
  EXPECT_EQ(dos.input_status(h).value, dos::kInputAtEnd);
  dos.seek(h, 1, dos::SeekOrigin::kStart);
  EXPECT_EQ(dos.input_status(h).value, dos::kInputReady);
  dos.seek(h, 5, dos::SeekOrigin::kStart);
  EXPECT_EQ(dos.input_status(h).value, dos::kInputAtEnd);  // beyond the end
  for (uint16_t device = 0; device < dos::kFirstFileHandle; ++device)
    EXPECT_EQ(dos.input_status(device).value, dos::kInputReady);
}

TEST_F(DosHandles, ZeroByteWriteTruncatesAtThePosition) {
  uint16_t h = create_ok("F");
  write_text(h, "0123456789");
  dos.seek(h, 4, dos::SeekOrigin::kStart);
  // With a count of zero the null buffer is accepted, and the ten bytes are cut at position 4.
  EXPECT_TRUE(dos.write(h, nullptr, 0).ok());
  dos.close(h);
  EXPECT_EQ(dir.read("F"), "0123");
}

TEST_F(DosHandles, InvalidHandles) {
  uint8_t byte = 0;
  // The first file number while still unused, the last valid number, the first beyond the limit,
  // and the largest 16-bit value. This loop must run before the create below, which takes 5.
  for (uint16_t h : {uint16_t(5), uint16_t(19), uint16_t(20), uint16_t(0xFFFF)}) {
    EXPECT_EQ(dos.read(h, &byte, 1).error, dos::kInvalidHandle) << h;
    EXPECT_EQ(dos.write(h, &byte, 1).error, dos::kInvalidHandle) << h;
    EXPECT_EQ(dos.seek(h, 0, dos::SeekOrigin::kStart).error, dos::kInvalidHandle) << h;
    EXPECT_EQ(dos.input_status(h).error, dos::kInvalidHandle) << h;
    EXPECT_EQ(dos.close(h).error, dos::kInvalidHandle) << h;
  }
  uint16_t h = create_ok("F");
  EXPECT_TRUE(dos.close(h).ok());
  EXPECT_EQ(dos.close(h).error, dos::kInvalidHandle);
}

TEST_F(DosHandles, DeviceOutputGoesToItsSinkAndStandardInputToItsSource) {
  std::string out;
  dos.set_device_output(dos::kStandardOutput, [&](const uint8_t* b, size_t n) { out.append(b, b + n); });
  EXPECT_EQ(write_text(dos::kStandardOutput, "hi").value, 2u);
  EXPECT_EQ(out, "hi");
  // No sink is set for this device: the bytes are dropped, yet the full count is reported.
  EXPECT_EQ(write_text(dos::kAuxiliary, "lost").value, 4u);
  EXPECT_EQ(read_text(dos::kStandardInput, 4), "");
  // The source returns how many bytes it supplied. One byte for a request of four ends the read;
  // asking again until the buffer was full would give "KKKK".
  dos.set_standard_input([](uint8_t* b, size_t n) { return n > 0 ? (b[0] = 'K', size_t(1)) : size_t(0); });
  EXPECT_EQ(read_text(dos::kStandardInput, 4), "K");
  // Seeking on a device succeeds but reports 0, whatever the offset.
  EXPECT_EQ(dos.seek(dos::kStandardOutput, 10, dos::SeekOrigin::kStart).value, 0u);
}

TEST_F(DosHandles, PrinterAppendsToItsFileOrDiscards) {
  EXPECT_EQ(write_text(dos::kPrinter, "nowhere").value, 7u);
  // Existing contents show that printing appends and does not start the file afresh.
  dir.write("printer.txt", "start:");
  dos.set_printer_file(dir / "printer.txt");
  write_text(dos::kPrinter, "one ");
  write_text(dos::kPrinter, "two");
  dos.set_printer_file("");
  EXPECT_EQ(dir.read("printer.txt"), "start:one two");
  EXPECT_EQ(dos.take_critical_error(), 0);
}

TEST_F(DosHandles, FailingPrinterRecordsACriticalErrorAndTheWriteCompletes) {
  // The directory is missing, so the printer file cannot be created.
  dos.set_printer_file(dir / "no_such_dir/printer.txt");
  EXPECT_EQ(write_text(dos::kPrinter, "abc").value, 3u);
  // The low byte holds the error code and the high byte the flags, hence the shifts by 8 below.
  uint16_t record = dos.take_critical_error();
  EXPECT_EQ(record & 0xFF, dos::kCriticalWriteFault);
  EXPECT_NE(record & (dos::kCriticalRecorded << 8), 0);
  EXPECT_NE(record & (dos::kCriticalCharDevice << 8), 0);
  EXPECT_EQ(dos.take_critical_error(), 0);  // taken once
}

TEST_F(DosHandles, DiskFullShortensTheWriteWithoutAnError) {
  // A separate Dos without a sandbox, as its C: is the host root and can reach the device file.
  Dos host;  // /dev/full: every write finds the disk full
  DosResult h = host.open("/dev/full", dos::kAccessWrite);
  if (!h.ok()) GTEST_SKIP() << "no /dev/full";
  DosResult r = host.write(uint16_t(h.value), reinterpret_cast<const uint8_t*>("abc"), 3);
  EXPECT_TRUE(r.ok());
  // A full disk shows only in the count, 0 of 3, so a caller must compare it with what it asked
  // for.
  EXPECT_EQ(r.value, 0u);
}

}  // namespace
}  // namespace kvo
