// Construction, configuration, the critical-error record and the external
// command entry of the DOS layer.
#include "pc/dos/dos.h"

#include <unistd.h>

namespace kvo {

// Slot number and device number coincide for the handles set up here; the slots from
// kFirstFileHandle up keep their kFree default.
Dos::Dos() {
  for (uint16_t h = 0; h < dos::kFirstFileHandle; ++h) {
    Handle& slot = handles_[h];
    slot.kind = Handle::Kind::kDevice;
    slot.device = h;
    slot.can_read = true;
    slot.can_write = true;
  }
}

Dos::~Dos() {
  for (Handle& slot : handles_) {
    // A replacement still uncommitted at destruction is abandoned, so its target keeps the old
    // contents.
    if (!slot.replacement_path.empty()) discard_replacement(slot);
    if (slot.kind == Handle::Kind::kFile) ::close(slot.fd);
  }
  close_printer();
}

void Dos::set_printer_file(std::string host_path) {
  // Closed before the path changes, so that no descriptor for the old file outlives its name.
  close_printer();
  printer_path_ = std::move(host_path);
}

uint16_t Dos::map_drive(char letter, const std::string& host_dir) {
  // Both cases give the same index, 'c' and 'C' both 2; any other character becomes -1, left for
  // paths_ to refuse.
  int drive = (letter >= 'a' && letter <= 'z') ? letter - 'a' : (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
  return paths_.map_drive(drive, host_dir);
}

uint16_t Dos::set_sandbox(const std::string& host_dir) { return paths_.set_sandbox(host_dir); }

void Dos::set_device_output(uint16_t device, DeviceSink sink) {
  // The printer, device 4, has no sink, so it and higher numbers are ignored.
  if (device < device_sinks_.size()) device_sinks_[device] = std::move(sink);
}

void Dos::set_standard_input(DeviceSource source) { standard_input_ = std::move(source); }

void Dos::record_critical_error(uint8_t code, uint8_t flags) {
  // The recorded bit keeps the word nonzero even for code 0, since 0 means no record. A newer
  // error overwrites one not yet taken.
  critical_error_.store(uint16_t(((flags | dos::kCriticalRecorded) << 8) | code));
  // Raised after the store, so that the poll it triggers finds the record.
  if (attention_ != nullptr) attention_->raise();
}

int Dos::run_external(std::string_view command_text, const CommandOutput& output, bool hand_over_terminal) {
  if (sandboxed()) return kExternalRefused;
  // lend() is tried only when the caller is not handing over the terminal itself; if it fails, the
  // command runs below without it, and take_back() is not called.
  if (!hand_over_terminal && terminal_lender_ != nullptr && terminal_lender_->lend()) {
    const int status = run_host_command(host_current_directory(), command_text, output, true);
    terminal_lender_->take_back();
    return status;
  }
  return run_host_command(host_current_directory(), command_text, output, hand_over_terminal);
}

}  // namespace kvo
