/*
 * Parses the channel keywords and hands the work to the channel layer. Functions move the caller's
 * pos past their operand; statements return the new position. The handle is not checked here: the
 * channel calls judge it.
 */
#include "os/channel_statements.h"

#include "core/errors.h"
#include "core/text_scan.h"
#include "os/channels.h"

namespace kvo {

namespace {

Value integer(int32_t v) { return Value::of(int_value(v)); }

Value open_function(Interpreter& in, uint16_t& pos, OpenMode mode) {
  // The name needs its CR, and a place that the open does not overwrite.
  copy_to_accumulator(in, operand_string(in, pos));
  // The result is the handle, or 0 when the file is not found.
  return integer(channel_open(in, kStringAccumulator, mode));
}

}  // namespace

uint16_t channel_operand(Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != '#') signal_error(err::kMissingHash);
  pos = uint16_t(pos + 1);
  // Higher bits are dropped: &10005 means channel 5.
  return uint16_t(operand_integer(in, pos));
}

Value openin_function(Interpreter& in, uint16_t& pos) { return open_function(in, pos, OpenMode::kRead); }
Value openout_function(Interpreter& in, uint16_t& pos) { return open_function(in, pos, OpenMode::kCreate); }
Value openup_function(Interpreter& in, uint16_t& pos) { return open_function(in, pos, OpenMode::kUpdate); }

Value bget_function(Interpreter& in, uint16_t& pos) {
  // The end flag is dropped, so a program needs EOF# to tell the end from a 0 byte.
  return integer(channel_read_byte(in, channel_operand(in, pos)).value);
}

Value ptr_function(Interpreter& in, uint16_t& pos) { return integer(int32_t(channel_ptr(in, channel_operand(in, pos)))); }
Value ext_function(Interpreter& in, uint16_t& pos) { return integer(int32_t(channel_ext(in, channel_operand(in, pos)))); }

Value eof_function(Interpreter& in, uint16_t& pos) {
  return Value::of(channel_eof(in, channel_operand(in, pos)) ? kTrue : kFalse);
}

uint16_t stmt_bput(Interpreter& in, uint16_t pos) {
  const uint16_t handle = channel_operand(in, pos);
  expect_comma(in, pos);
  // Only the low byte is written: 258 writes 2.
  channel_write_byte(in, handle, uint8_t(evaluate_integer(in, pos)));
  return pos;
}

uint16_t stmt_ptr(Interpreter& in, uint16_t pos) {
  const uint16_t handle = channel_operand(in, pos);
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != '=') signal_error(err::kMistake);
  pos = uint16_t(pos + 1);
  // A negative value turns into &80000000 or more, which channel_set_ptr refuses: -1 arrives as
  // &FFFFFFFF.
  channel_set_ptr(in, handle, uint32_t(evaluate_integer(in, pos)));
  return pos;
}

uint16_t stmt_close(Interpreter& in, uint16_t pos) {
  // Channel 0 closes every file except the *SPOOL and *EXEC ones.
  channel_close(in, channel_operand(in, pos));
  return pos;
}

}  // namespace kvo
