#include "os/char_output.h"

#include "asm/machine_call.h"
#include "asm/os_vectors.h"
#include "os/channel_hooks.h"
#include "os/key_workspace.h"
#include "vdu/vdu_driver.h"

namespace kvo {

namespace {

void capture(Interpreter& in, uint8_t c) {
  if (c < 32) return;
  const uint16_t at = in.mem.word(ws::kCapturePointer);
  in.mem.set_byte(at, c);
  if (uint8_t(at + 1) != 0) in.mem.set_word(ws::kCapturePointer, uint16_t(at + 1));
}

}  // namespace

void print_entry(Interpreter& in, uint8_t c) {
  if (in.ws.status_flags() & status::kCapture) {
    capture(in, c);
  } else {
    call_output_vector(in, c);
  }
}

// The default is called directly: this is every character's path.
void call_output_vector(Interpreter& in, uint8_t c) {
  if (vector_calls_default(in, ws::kOutputVector)) return output_char(in, c);
  Registers r = vector_call_registers(in, ws::kOutputVector);
  r.ax = c;
  run_far_call(in, r);
}

bool output_reaches_vdu_only(const Interpreter& in) {
  return (in.ws.status_flags() & status::kCapture) == 0 && vector_calls_default(in, ws::kOutputVector) &&
         in.mem.word(ws::kOutputStream) == 0 && in.mem.word(ws::kSpoolHandle) == 0;
}

void output_char(Interpreter& in, uint8_t c) {
  const uint16_t stream = in.mem.word(ws::kOutputStream);
  if (stream == 0) {
    vdu_write(in, c);
  } else {
    const DosResult r = in.pc.dos.write(output_stream_handle(stream), &c, 1);
    if (!byte_went_out(r)) {
      // Output goes back to the screen first, so that the report of the
      // failure is seen instead of failing again at its every character.
      in.mem.set_word(ws::kOutputStream, 0);
      raise_write_failure(in, r);
    }
  }
  // The handle is 0 while the copy is written, so a failing write ends
  // spooling (the file stays open) instead of failing again at every
  // character of the error report.
  const uint16_t spool = in.mem.word(ws::kSpoolHandle);
  if (spool != 0) {
    in.mem.set_word(ws::kSpoolHandle, 0);
    write_to_dos_handle(in, spool, c);
    in.mem.set_word(ws::kSpoolHandle, spool);
  }
}

}  // namespace kvo
