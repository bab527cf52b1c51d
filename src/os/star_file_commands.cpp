/*
 * Carries out the star commands on single files by turning their argument text into DOS calls or
 * block transfers. Parsing leaves a name stored in the interpreter, and the name helpers copy it
 * out as a string at once, which lets a rename parse two names in turn. Load and save read the
 * numbers behind the name first, then pass the original text position on to the block routines, so
 * a malformed number raises its error before the transfer begins.
 */
#include "os/star_file_commands.h"

#include <string>

#include "core/formats.h"
#include "core/text_scan.h"
#include "os/command_numbers.h"
#include "os/dos_errors.h"
#include "os/file_blocks.h"
#include "os/file_name.h"
#include "pc/dos/dos.h"

namespace kvo {

namespace {

constexpr uint8_t kLockedAttributes = dos::kReadOnly | dos::kArchive;
constexpr int kSegmentDigits = 5;

void check(Interpreter& in, const DosResult& r) {
  if (!r.ok()) raise_dos_error(in, r.error);
}

std::string name_with_extension(Interpreter& in, uint16_t& pos) {
  pos = parse_file_name_with_extension(in, pos).end;
  return stored_file_name(in);
}

std::string name_as_typed(Interpreter& in, uint16_t& pos) {
  pos = parse_file_name(in, pos).end;
  return stored_file_name(in);
}

void set_attributes(Interpreter& in, uint16_t text, uint8_t attributes) {
  check(in, in.pc.dos.set_attributes(name_with_extension(in, text), attributes));
}

struct Block {
  uint16_t segment;
  uint16_t offset;
  uint32_t length;
};

// The numbers after the name: start, then a length after "+" or an end.
Block block_arguments(Interpreter& in, uint16_t text, bool is_save) {
  uint16_t pos = parse_file_name(in, text).end;
  const BasicMemory& mem = in.mem;
  const CommandNumber start = read_hex_number(mem, pos);
  skip_spaces(mem, pos);
  const bool plus = mem.byte(pos) == '+';
  if (plus) {
    ++pos;
    skip_spaces(mem, pos);
  }
  const CommandNumber second = read_hex_number(mem, pos);
  skip_spaces(mem, pos);
  if (mem.byte(pos) != kCR) raise_file_error(err::kBadCommand);

  Block block;
  // Five digits or more put the segment in the high 16 bits of the value and the offset in the low
  // 16; the segment of an end address is ignored.
  block.segment = start.digits >= kSegmentDigits ? uint16_t(start.value >> 16) : kBasicSegment;
  block.offset = uint16_t(start.value);
  const uint16_t end = uint16_t(second.value);
  if (is_save && !plus && end < block.offset) raise_file_error(err::kBadCommand);
  // The subtraction wraps at 16 bits: start 3000 and end 3100 (hex) give 100, and a load from 3000
  // with an end of 0 gives D000, up to the end of the segment.
  const uint16_t length = plus ? uint16_t(second.value) : uint16_t(end - block.offset);
  block.length = length == 0 ? 0xFFFF : length;
  return block;
}

}  // namespace

void star_delete(Interpreter& in, uint16_t text) { check(in, in.pc.dos.remove(name_with_extension(in, text))); }

void star_lock(Interpreter& in, uint16_t text) { set_attributes(in, text, kLockedAttributes); }
void star_unlock(Interpreter& in, uint16_t text) { set_attributes(in, text, dos::kArchive); }

void star_rename(Interpreter& in, uint16_t text) {
  uint16_t pos = text;
  const std::string first = name_with_extension(in, pos);
  const bool reversed = in.mem.byte(pos) == '=';
  if (reversed) ++pos;
  const std::string second = name_as_typed(in, pos);
  const DosResult r = reversed ? in.pc.dos.rename(second, first) : in.pc.dos.rename(first, second);
  // DOS reports an existing target as access denied, so that code becomes "File exists" here; a
  // recorded critical error is looked at first, or it would be hidden behind that message.
  if (r.error == dos::kAccessDenied) {
    check_critical_error(in);
    raise_file_error(err::kFileExists);
  }
  check(in, r);
}

void star_load(Interpreter& in, uint16_t text) {
  const Block b = block_arguments(in, text, false);
  load_file_block(in, text, b.segment, b.offset, b.length);
}

void star_save(Interpreter& in, uint16_t text) {
  const Block b = block_arguments(in, text, true);
  save_file_block(in, text, b.segment, b.offset, b.length);
}

}  // namespace kvo
