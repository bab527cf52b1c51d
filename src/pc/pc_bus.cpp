#include "pc/pc_bus.h"

namespace kvo {

uint8_t PcBus::in8(uint16_t port) {
  if (VideoAdapter::decodes_port(port)) return video_.io_read(port);
  if (port == kGamePort) return kGamePortIdle;
  return 0xFF;
}

void PcBus::out8(uint16_t port, uint8_t value) {
  if (VideoAdapter::decodes_port(port)) video_.io_write(port, value);
  // A write to the game port starts its one-shots; with no joystick they
  // never end, so there is nothing to keep.
}

}  // namespace kvo
