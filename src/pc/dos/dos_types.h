// The values the DOS layer hands back: DOS error codes, file attributes,
// open modes, seek origins, and the small result every call returns.
// Nothing in the DOS layer throws; a failure is a DOS error code.
#pragma once

#include <cstdint>
#include <string>

namespace kvo {

namespace dos {
// DOS error codes (as function 59h would name them).
constexpr uint16_t kOk = 0;
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidAccessCode = 12;  // 0Ch
constexpr uint16_t kInvalidDrive = 15;       // 0Fh
constexpr uint16_t kCurrentDirectory = 16;   // removing the current directory
constexpr uint16_t kNotSameDevice = 17;      // rename across drives
constexpr uint16_t kNoMoreFiles = 18;        // find-first/next found nothing (more)
constexpr uint16_t kInvalidName = 0x7B;      // a new name with a wildcard or control code, or empty

// File attributes (function 43h, find-first/next).
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;

// Access-and-sharing byte of function 3Dh: access in bits 0-2, sharing in
// bits 4-6, bit 7 "not inherited".
constexpr uint8_t kAccessRead = 0x00;
constexpr uint8_t kAccessWrite = 0x01;
constexpr uint8_t kAccessReadWrite = 0x02;
constexpr uint8_t kShareCompatibility = 0x00;
constexpr uint8_t kShareDenyAll = 0x10;
constexpr uint8_t kShareDenyWrite = 0x20;
constexpr uint8_t kShareDenyRead = 0x30;
constexpr uint8_t kShareDenyNone = 0x40;

// Seek origins of function 42h.
enum class SeekOrigin : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// The device handles every program starts with.
constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kStandardOutput = 1;
constexpr uint16_t kStandardError = 2;
constexpr uint16_t kAuxiliary = 3;
constexpr uint16_t kPrinter = 4;
constexpr uint16_t kFirstFileHandle = 5;
constexpr uint16_t kMaxHandles = 20;  // handles 0 to 19

// IOCTL input status (function 4406h).
constexpr uint8_t kInputReady = 0xFF;
constexpr uint8_t kInputAtEnd = 0x00;

// Critical-error record: low byte the DOS critical-error code, high byte the
// flags DOS passes in AH, with kCriticalRecorded set as the mark.
constexpr uint8_t kCriticalWriteProtect = 0x00;
constexpr uint8_t kCriticalWriteFault = 0x0A;
constexpr uint8_t kCriticalReadFault = 0x0B;
constexpr uint8_t kCriticalGeneralFailure = 0x0C;
constexpr uint8_t kCriticalWriting = 0x01;     // AH bit 0: the failing operation wrote
constexpr uint8_t kCriticalRecorded = 0x08;    // AH bit 3: our mark
constexpr uint8_t kCriticalCharDevice = 0x80;  // AH bit 7: a character device failed
}  // namespace dos

// What a DOS call returns: an error code (0 for success) and the value the
// call produces (a handle, a byte count, a position, attributes, ...).
struct DosResult {
  uint16_t error = dos::kOk;
  uint32_t value = 0;

  bool ok() const { return error == dos::kOk; }
  static DosResult failure(uint16_t code) { return DosResult{code, 0}; }
  static DosResult success(uint32_t v = 0) { return DosResult{dos::kOk, v}; }
};

// One entry found by find-first/next, as the disk transfer area holds it.
struct FindEntry {
  std::string name;  // the host name, exactly as stored
  uint8_t attributes = 0;
  uint32_t size = 0;  // saturates at 4 GiB - 1
  uint16_t time = 0;  // DOS packed time and date of the last change
  uint16_t date = 0;
};

}  // namespace kvo
