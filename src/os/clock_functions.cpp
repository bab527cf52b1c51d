/*
 * Keeps elapsed time as a difference from the time of day, and passes clock text through the
 * string accumulator. Reading and assigning share two fields in BASIC memory, an offset and a high
 * byte, which must change together. The two token handlers pick the text or the number form by the
 * next character.
 */
#include "os/clock_functions.h"

#include "core/errors.h"
#include "core/text_scan.h"
#include "os/time_string.h"

namespace kvo {

namespace {

uint8_t high_bits(uint32_t time_of_day) { return uint8_t(time_of_day >> 16); }

Value time_string(Interpreter& in) {
  Clock& clock = in.pc.clock;
  const CalendarDate date = clock.date();
  const TimeOfDay time = clock.time_of_day();
  format_time_string(date, time, in.mem, kStringAccumulator);
  return Value::of(StringRef{kStringAccumulator, uint8_t(kTimeStringLength)});
}

void skip_equals(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != '=') signal_error(err::kMistake);
  pos = uint16_t(pos + 1);
}

}  // namespace

int32_t read_time(Interpreter& in) {
  const uint32_t t = in.pc.clock.centiseconds_since_midnight();
  uint32_t offset = in.mem.dword(ws::kTimeOffset);
  // With offset 0, a reading of 5 after one of 8639999 has high byte 0 against 131; the offset
  // wraps to minus 8640000 and the result is 8640005.
  if (high_bits(t) < in.mem.byte(ws::kClockLastHigh)) {
    offset -= Clock::kCentisecondsPerDay;
    in.mem.set_dword(ws::kTimeOffset, offset);
  }
  in.mem.set_byte(ws::kClockLastHigh, high_bits(t));
  return int32_t(t - offset);
}

void assign_time(Interpreter& in, int32_t value) {
  const uint32_t t = in.pc.clock.centiseconds_since_midnight();
  // Stored with the offset, since a higher byte left from before midnight would make the next read
  // add a day. TIME=100 at 5000 stores offset 4900, so a read at 5010 gives 110.
  in.mem.set_byte(ws::kClockLastHigh, high_bits(t));
  in.mem.set_dword(ws::kTimeOffset, t - uint32_t(value));
}

uint32_t read_time_centiseconds(Interpreter& in) {
  const uint32_t t = uint32_t(read_time(in));
  if (uint16_t(t) == 0) in.pc.clock.poll();
  return t;
}

Value time_function(Interpreter& in, uint16_t& pos) {
  if (in.mem.byte(pos) == '$') {
    pos = uint16_t(pos + 1);
    return time_string(in);
  }
  return Value::of(int_value(read_time(in)));
}

uint16_t stmt_time(Interpreter& in, uint16_t pos) {
  if (in.mem.byte(pos) == '$') {
    pos = uint16_t(pos + 1);
    skip_equals(in, pos);
    copy_to_accumulator(in, evaluate_string(in, pos));
    set_clock_from_text(in.pc.clock, in.mem, kStringAccumulator);
    return pos;
  }
  skip_equals(in, pos);
  assign_time(in, evaluate_integer(in, pos));
  return pos;
}

}  // namespace kvo
