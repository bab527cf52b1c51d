#include "os/key_commands.h"

#include <algorithm>

#include "core/errors.h"
#include "os/channel_hooks.h"
#include "os/dos_errors.h"
#include "os/key_definitions.h"
#include "os/key_input.h"
#include "os/key_workspace.h"

namespace kvo {

namespace {

constexpr uint32_t kArgumentLimit = 0xFFFF;  // larger numbers read as this

uint16_t skip_spaces(const BasicMemory& mem, uint16_t pos) {
  while (mem.byte(pos) == ' ') ++pos;
  return pos;
}

// A decimal argument: no digits read as 0; spaces after it are skipped.
uint32_t read_decimal(const BasicMemory& mem, uint16_t& pos) {
  pos = skip_spaces(mem, pos);
  uint32_t n = 0;
  for (uint8_t c = mem.byte(pos); c >= '0' && c <= '9'; c = mem.byte(++pos))
    n = std::min<uint32_t>(n * 10 + (c - '0'), kArgumentLimit);
  pos = skip_spaces(mem, pos);
  return n;
}

int hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = uint8_t(c & ~0x20);
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The ON / OFF argument of *ESC and *EGA: a hexadecimal number after an
// optional letter O, so ON reads as 0, OFF as &FF and nothing as 0.
bool reads_as_off(const BasicMemory& mem, uint16_t pos) {
  pos = skip_spaces(mem, pos);
  if ((mem.byte(pos) & ~0x20) == 'O') ++pos;
  bool nonzero = false;
  for (int d = hex_digit(mem.byte(pos)); d >= 0; d = hex_digit(mem.byte(++pos))) nonzero |= d != 0;
  return nonzero;
}

void set_status_bit(Interpreter& in, uint8_t bit, bool on) {
  const uint8_t flags = in.ws.status_flags();
  in.ws.set_status_flags(on ? uint8_t(flags | bit) : uint8_t(flags & ~bit));
}

}  // namespace

void star_key(Interpreter& in, uint16_t text) {
  const uint32_t n = read_decimal(in.mem, text);
  if (n >= uint32_t(kKeyCount)) signal_error(err::kBadKey, "Bad key");
  if (!define_key(in, int(n), text)) raise_file_error(err::kBadString);
}

void star_fx(Interpreter& in, uint16_t text) {
  if (read_decimal(in.mem, text) == 15) flush_keyboard_and_sound(in);
}

void star_esc(Interpreter& in, uint16_t text) {
  set_status_bit(in, status::kEscapeDisabled, reads_as_off(in.mem, text));
}

void star_ega(Interpreter& in, uint16_t text) {
  set_status_bit(in, status::kEgaModes, !reads_as_off(in.mem, text));
}

void flush_keyboard_and_sound(Interpreter& in) {
  flush_keyboard(in);
  flush_sound_queue(in);
}

}  // namespace kvo
