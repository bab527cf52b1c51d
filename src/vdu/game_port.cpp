#include "vdu/game_port.h"

namespace kvo {

namespace {

constexpr uint16_t kSoundReadPointer = 0x0364;
constexpr uint16_t kSoundWritePointer = 0x0366;
constexpr int32_t kSoundRingBytes = 45;
constexpr int32_t kSoundEntryBytes = 3;
constexpr int kAxisReads = 256;

// The PC model has no game port: port 201h is unconnected and reads as all
// ones, which is what a port without a joystick shows (no button pressed,
// every axis timer still running). Writing it starts nothing.
uint8_t read_game_port(Interpreter&) { return 0xFF; }
void start_game_port_timers(Interpreter&, uint8_t) {}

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

int32_t free_sound_entries(const Interpreter& in) {
  const uint16_t read = in.mem.word(kSoundReadPointer);
  const uint16_t write = in.mem.word(kSoundWritePointer);
  int32_t d = int32_t(read) - int32_t(write);
  if (d <= 0) d += kSoundRingBytes;
  return d / kSoundEntryBytes - 1;
}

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
