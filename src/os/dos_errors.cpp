#include "os/dos_errors.h"

#include <iterator>

#include "os/key_workspace.h"
#include "pc/dos/dos_types.h"

namespace kvo {
namespace {

// The errors of files and DOS, with the DOS error code each stands for
// (0 where it stands for none).
struct FileError {
  uint8_t number;
  uint16_t dos_code;
  const char* message;
};

constexpr FileError kFileErrors[] = {
    {err::kAccessDenied, dos::kAccessDenied, "Access denied"},
    {err::kTooManyOpenFiles, dos::kTooManyOpenFiles, "Too many open files"},
    {err::kFileExists, 0, "File exists"},
    {err::kDiskFull, 0, "Disk full"},
    {err::kDiskFault, 0, "Disk fault"},
    {err::kDiskReadOnly, 0, "Disk read only"},
    {err::kDeviceFault, 0, "Device fault"},
    {err::kBadName, dos::kInvalidName, "Bad name"},
    {err::kBadDrive, dos::kInvalidDrive, "Bad drive"},
    {err::kBadDirectory, dos::kPathNotFound, "Bad directory"},
    {err::kFileNotFound, dos::kFileNotFound, "File not found"},
    {err::kChannel, dos::kInvalidHandle, "Channel"},
    {err::kBadString, 0, "Bad string"},
    {err::kBadCommand, 0, "Bad command"},
};

}  // namespace

int basic_error_for_dos_code(int dos_code) {
  for (const FileError& e : kFileErrors)
    if (e.dos_code != 0 && e.dos_code == dos_code) return e.number;
  return err::kBadCommand;
}

const char* file_error_message(int number) {
  for (const FileError& e : kFileErrors)
    if (e.number == number) return e.message;
  return "";
}

void raise_file_error(int number) { signal_error(number, file_error_message(number)); }

void raise_critical_error(uint16_t record) {
  uint8_t flags = uint8_t(record >> 8), code = uint8_t(record);
  if (flags & dos::kCriticalCharDevice) raise_file_error(err::kDeviceFault);
  if (code == dos::kCriticalWriteProtect) raise_file_error(err::kDiskReadOnly);
  if (code == dos::kCriticalGeneralFailure) raise_file_error(err::kAccessDenied);
  raise_file_error(err::kDiskFault);
}

void check_critical_error(Interpreter& in) { handle_critical_error(in, in.pc.dos.take_critical_error()); }

void handle_critical_error(Interpreter& in, uint16_t record) {
  if (!(record & (dos::kCriticalRecorded << 8))) return;
  // The printer is the character device that fails: its echo goes off, so
  // the report of the fault (and every later line) is not echoed into it
  // again, which would record the fault again for ever.
  if (record & (dos::kCriticalCharDevice << 8)) in.ws.set_status_flags(in.ws.status_flags() & ~status::kPrinterEcho);
  raise_critical_error(record);
}

void raise_dos_error(Interpreter& in, int dos_code) {
  check_critical_error(in);
  raise_dos_error(dos_code);
}

void raise_dos_error(int dos_code) { raise_file_error(basic_error_for_dos_code(dos_code)); }

}  // namespace kvo
