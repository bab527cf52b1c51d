// DOS error codes and critical errors as BASIC errors.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "os/dos_errors.h"
#include "pc/dos/dos_types.h"

namespace kvo {
namespace {

// Checks which BASIC error number and message result from DOS error codes, file error numbers and
// recorded critical errors. Each raising call runs in a lambda through raised, which turns the
// exception into a value that can be compared with a table row. The rows of a test that uses an
// interpreter share it, so a critical error recorded for one row must be used up before the next.
struct Raised {
  int number;
  std::string message;
};

// Gives -1 and an empty message when f returns normally. Only BasicError is caught; another
// exception goes on to the test framework and fails the test.
template <typename F>
Raised raised(F f) {
  try {
    f();
  } catch (const BasicError& e) {
    return {e.number, reinterpret_cast<const char*>(message_text(e.message))};
  }
  return {-1, ""};
}

TEST(FileErrors, DosCodesMapToTheirErrors) {
  struct Case {
    int dos_code;
    int number;
    const char* message;
  };
  // Codes without an error of their own, among them 0 and the out-of-range 999, fall back to 254.
  const Case cases[] = {
      {2, 214, "File not found"}, {3, 206, "Bad directory"}, {4, 192, "Too many open files"},
      {5, 189, "Access denied"},  {6, 222, "Channel"},       {15, 205, "Bad drive"},
      {1, 254, "Bad command"},    {12, 254, "Bad command"},  {18, 254, "Bad command"},
      {0, 254, "Bad command"},    {999, 254, "Bad command"},
  };
  PcModel pc;
  Interpreter in(pc);
  for (const Case& c : cases) {
    Raised r = raised([&] { raise_dos_error(in, c.dos_code); });
    EXPECT_EQ(r.number, c.number) << c.dos_code;
    EXPECT_EQ(r.message, c.message) << c.dos_code;
  }
}

TEST(FileErrors, EveryFileErrorHasItsMessage) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {
      {err::kFileExists, "File exists"},   {err::kDiskFull, "Disk full"},
      {err::kDiskFault, "Disk fault"},     {err::kDiskReadOnly, "Disk read only"},
      {err::kDeviceFault, "Device fault"}, {err::kBadName, "Bad name"},
      {err::kBadString, "Bad string"},     {err::kFileNotFound, "File not found"},
  };
  for (const Case& c : cases) {
    Raised r = raised([&] { raise_file_error(c.number); });
    EXPECT_EQ(r.number, c.number);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(FileErrors, ARecordedCriticalErrorWinsOnce) {
  struct Case {
    uint8_t code, flags;
    int number;
  };
  // The character-device flag outranks the code: write protect is a device fault with it and a
  // read-only disk without it.
  const Case cases[] = {
      {dos::kCriticalWriteFault, dos::kCriticalCharDevice | dos::kCriticalWriting, err::kDeviceFault},
      {dos::kCriticalWriteProtect, dos::kCriticalCharDevice, err::kDeviceFault},
      {dos::kCriticalWriteProtect, dos::kCriticalWriting, err::kDiskReadOnly},
      {dos::kCriticalGeneralFailure, 0, err::kAccessDenied},
      {dos::kCriticalReadFault, 0, err::kDiskFault},
  };
  PcModel pc;
  Interpreter in(pc);
  for (const Case& c : cases) {
    pc.dos.record_critical_error(c.code, c.flags);
    // The same call is made twice. The first reports the recorded critical error in place of the
    // DOS code, and the second reports the DOS code, which shows that the record was cleared.
    EXPECT_EQ(raised([&] { raise_dos_error(in, dos::kFileNotFound); }).number, c.number);
    EXPECT_EQ(raised([&] { raise_dos_error(in, dos::kFileNotFound); }).number, err::kFileNotFound);
  }
  // Nothing is left on record after the loop, so the check returns without raising.
  EXPECT_EQ(raised([&] { check_critical_error(in); }).number, -1);
}

}  // namespace
}  // namespace kvo
