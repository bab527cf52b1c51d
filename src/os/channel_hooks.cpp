/*
 * Passes each request straight to the DOS model, one byte at a time. Failed transfers become BASIC
 * errors, while the end test and the close report no failure.
 */
#include "os/channel_hooks.h"

#include "os/dos_errors.h"
#include "os/sound_queue.h"

namespace kvo {

bool byte_went_out(const DosResult& r) { return r.ok() && r.value == 1; }

void raise_write_failure(Interpreter& in, const DosResult& r) {
  if (!r.ok()) raise_dos_error(in, r.error);
  // A write that took nothing may have left a critical error behind; that one is raised in
  // preference to "Disk full".
  check_critical_error(in);
  raise_file_error(err::kDiskFull);
}

void write_to_dos_handle(Interpreter& in, uint16_t handle, uint8_t byte) {
  const DosResult r = in.pc.dos.write(handle, &byte, 1);
  if (!byte_went_out(r)) raise_write_failure(in, r);
}

uint8_t read_from_dos_handle(Interpreter& in, uint16_t handle) {
  uint8_t byte = 0;
  const DosResult r = in.pc.dos.read(handle, &byte, 1);
  if (!r.ok()) raise_dos_error(in, r.error);
  return r.value == 1 ? byte : 0;
}

bool dos_handle_at_end(Interpreter& in, uint16_t handle) {
  // A failed status call counts as not at the end.
  const DosResult r = in.pc.dos.input_status(handle);
  return r.ok() && r.value == dos::kInputAtEnd;
}

void close_dos_handle(Interpreter& in, uint16_t handle) {
  if (handle >= dos::kFirstFileHandle) in.pc.dos.close(handle);
}

void flush_disk_buffers(Interpreter& in) { in.pc.dos.disk_reset(); }

void flush_sound_queue(Interpreter& in) { flush_sound(in); }

}  // namespace kvo
