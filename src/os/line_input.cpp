#include "os/line_input.h"

#include "core/program_store.h"
#include "os/char_output.h"
#include "os/escape.h"
#include "os/key_input.h"

namespace kvo {

namespace {
constexpr int kMaxLine = 255;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kBell = 7;
}  // namespace

int line_input(Interpreter& in, uint16_t buffer) {
  BasicMemory& mem = in.mem;
  int length = 0;
  for (;;) {
    KeyCode key = call_input_vector(in);
    if (in.ws.status_flags() & status::kEscapePending) escape_acknowledge(in);
    uint8_t c = key.al;
    if (c == kCR) break;
    if (c == kDelete || c == kBackspace) {
      if (length > 0) {
        --length;
        call_output_vector(in, kDelete);
      }
      continue;
    }
    if (key.ah == 0 || c < 32) continue;
    if (length == kMaxLine) {
      call_output_vector(in, kBell);
      continue;
    }
    mem.set_byte(uint16_t(buffer + length++), c);
    call_output_vector(in, c);
  }
  mem.set_byte(uint16_t(buffer + length), kCR);
  call_output_vector(in, kCR);
  call_output_vector(in, 10);
  return length;
}

}  // namespace kvo
