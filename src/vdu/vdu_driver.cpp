#include "vdu/vdu_driver.h"

namespace kvo {

void vdu_write(Interpreter& in, uint8_t c) {
  if (in.pc.screen_tap) in.pc.screen_tap(c);
}

void vdu_reset(Interpreter&) {}

}  // namespace kvo
