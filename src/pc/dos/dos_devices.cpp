// The character devices behind handles 0 to 4.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos/dos.h"

namespace kvo {
namespace {

// The count of bytes that went out: short when the host file is full or
// closed, as DOS reports a redirected standard output on a full disk.
uint32_t write_all(int fd, const uint8_t* data, uint32_t count) {
  uint32_t written = 0;
  while (written < count) {
    ssize_t n = ::write(fd, data + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += uint32_t(n);
  }
  return written;
}

}  // namespace

uint32_t Dos::device_read(uint16_t device, uint8_t* buffer, uint32_t count) {
  if (device == dos::kStandardInput && standard_input_) return uint32_t(standard_input_(buffer, count));
  return 0;  // no input waiting: the auxiliary and printer devices give none
}

// A device write reports every byte written: when the printer fails the
// critical-error record says so, as DOS does when the failure is ignored.
// Standard output and error, redirected to host files, report what went out.
uint32_t Dos::device_write(uint16_t device, const uint8_t* data, uint32_t count) {
  if (device == dos::kPrinter) {
    printer_write(data, count);
  } else if (device < device_sinks_.size() && device_sinks_[device]) {
    device_sinks_[device](data, count);
  } else if (device == dos::kStandardOutput || device == dos::kStandardError) {
    return write_all(device, data, count);
  }
  return count;
}

void Dos::printer_write(const uint8_t* data, uint32_t count) {
  if (printer_path_.empty()) return;
  if (printer_fd_ < 0) {
    printer_fd_ = ::open(printer_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  }
  while (count > 0 && printer_fd_ >= 0) {
    ssize_t n = ::write(printer_fd_, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data += n;
    count -= uint32_t(n);
  }
  if (count > 0) record_critical_error(dos::kCriticalWriteFault, dos::kCriticalCharDevice | dos::kCriticalWriting);
}

void Dos::close_printer() {
  if (printer_fd_ >= 0) ::close(printer_fd_);
  printer_fd_ = -1;
}

}  // namespace kvo
