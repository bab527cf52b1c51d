#include "vdu/game_port.h"

#include "os/sound_queue.h"

namespace kvo {

namespace {

constexpr int kAxisReads = 256;

// Port 201h of the PC model: a game port with no joystick.
constexpr uint16_t kGamePort = 0x201;
uint8_t read_game_port(Interpreter& in) { return in.pc.bus.in8(kGamePort); }
void start_game_port_timers(Interpreter& in, uint8_t v) { in.pc.bus.out8(kGamePort, v); }

int32_t buttons(Interpreter& in) {
  const uint8_t v = read_game_port(in);
  const uint8_t rotated = uint8_t(v << 4 | v >> 4);
  return uint8_t(~rotated) & 0x0F;
}

// Counts reads until the axis timer's bit drops, at most 256 of them.
int32_t axis(Interpreter& in, int16_t n) {
  const unsigned bit = unsigned(n - 1) & 7u;
  start_game_port_timers(in, uint8_t(n));
  int reads = 0;
  while (reads < kAxisReads) {
    ++reads;
    if ((read_game_port(in) >> bit & 1) == 0) break;
  }
  return 256 * (reads - 1);
}

}  // namespace

Value fn_adval(Interpreter& in, uint16_t& pos) {
  const int16_t n = int16_t(operand_integer(in, pos));
  int32_t result;
  if (n == 0) {
    result = buttons(in);
  } else if (n > 0) {
    result = axis(in, n);
  } else {
    result = free_sound_entries(in);
  }
  return Value::of(int_value(result));
}

}  // namespace kvo
