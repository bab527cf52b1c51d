/*
 * Sends single bytes to the printer handle; printer_echo obeys the echo flag, printer_write does
 * not.
 */
#include "vdu/printer_echo.h"

#include "pc/dos/dos_types.h"
#include "vdu/vdu_state.h"

namespace kvo {

void printer_echo(Interpreter& in, uint8_t b) {
  if (VduState(in).flag(status::kPrinterEcho)) printer_write(in, b);
}

void printer_write(Interpreter& in, uint8_t b) { in.pc.dos.write(dos::kPrinter, &b, 1); }

}  // namespace kvo
