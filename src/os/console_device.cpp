/*
 * Sends standard output bytes to the VDU driver through a callback that keeps a reference to the
 * interpreter.
 */
#include "os/console_device.h"

#include "pc/dos/dos_types.h"
#include "vdu/vdu_driver.h"

namespace kvo {

void connect_console_device(Interpreter& in) {
  in.pc.dos.set_device_output(dos::kStandardOutput, [&in](const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) vdu_write(in, bytes[i]);
  });
}

}  // namespace kvo
