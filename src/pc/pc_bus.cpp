#include "pc/pc_bus.h"

namespace kvo {

uint8_t PcBus::in8(uint16_t port) {
  if (VideoAdapter::decodes_port(port)) return video_.io_read(port);
  if (port == kGamePort) return kGamePortIdle;
  if (port == TimerChannel2::kDataPort) return timer_.read_data();
  if (port == Speaker::kControlPort) return speaker_.read_port();
  return 0xFF;
}

void PcBus::out8(uint16_t port, uint8_t value) {
  if (VideoAdapter::decodes_port(port)) video_.io_write(port, value);
  if (port == TimerChannel2::kControlPort) {
    timer_.write_control(value);
    speaker_.timer_changed();
  }
  if (port == TimerChannel2::kDataPort && timer_.write_data(value)) speaker_.timer_changed();
  if (port == Speaker::kControlPort) speaker_.write_port(value);
  // A write to the game port starts its one-shots; with no joystick they
  // never end, so there is nothing to keep.
}

}  // namespace kvo
