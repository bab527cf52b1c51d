/*
 * Turns a file name in command text into a zero-terminated name in BASIC memory, decoding bar
 * escapes on the way. Parsing also notes the drive, whether the last path part has a dot, and
 * where the text continues; the extension step relies on the dot and the length. The finished name
 * is then copied out as a string for DOS calls.
 */
#include "os/file_name.h"

#include <string_view>

#include "core/formats.h"
#include "os/dos_errors.h"

namespace kvo {
namespace {


bool ends_text(uint8_t c) { return c == kCR || c == 0; }
bool is_separator(uint8_t c) { return c == '\\' || c == '/'; }

uint16_t skip_spaces(BasicMemory mem, uint16_t pos) {
  while (mem.byte(pos) == ' ') ++pos;
  return pos;
}

}  // namespace

// Decodes one character: "|A" gives 1, "|?" gives 127, "||" gives a bar, and "|!" adds 128 to what
// follows, so "|!|A" gives 129. Repeated "|!" prefixes add up modulo 256.
BarEscaped read_bar_escaped(BasicMemory mem, uint16_t text) {
  uint8_t high = 0;
  for (;;) {
    uint8_t c = mem.byte(text);
    if (c != '|') return {uint8_t(c + high), uint16_t(text + 1)};
    uint8_t next = mem.byte(uint16_t(text + 1));
    bool prefix = next == '!' && !ends_text(mem.byte(uint16_t(text + 2)));
    // A bar, or "|!", with nothing after it yields the bar alone, so the terminator is left for
    // the caller to find.
    if (ends_text(next) || (next == '!' && !prefix)) return {uint8_t('|' + high), uint16_t(text + 1)};
    if (prefix) {
      high = uint8_t(high + 0x80);
      text = uint16_t(text + 2);
      continue;
    }
    uint8_t value = (next >= 0x3F && next <= 0x5F) ? uint8_t(next ^ 0x40) : next;
    return {uint8_t(value + high), uint16_t(text + 2)};
  }
}

FileName parse_file_name(Interpreter& in, uint16_t text, uint16_t target) {
  BasicMemory mem = in.mem;
  FileName name;
  uint16_t pos = skip_spaces(mem, text);
  bool quoted = mem.byte(pos) == '"';
  if (quoted) ++pos;
  bool seen_colon = false;
  uint8_t previous = 0;
  for (;;) {
    uint8_t raw = mem.byte(pos);
    // Tested on the raw byte, before decoding, so an escaped quote can be part of a quoted name. A
    // space ends a quoted name too: unless only spaces come before the closing quote, "Bad string"
    // follows.
    if (ends_text(raw) || raw == ' ' || raw == (quoted ? '"' : '=')) break;
    BarEscaped c = read_bar_escaped(mem, pos);
    pos = c.next;
    // Checked before storing; the target needs one byte more than the maximum length for the
    // terminating zero.
    if (name.length >= kMaxFileNameLength) raise_file_error(err::kBadName);
    mem.set_byte(uint16_t(target + name.length++), c.value);
    if (c.value == ':') {
      // Upper and lower case letters give the same number, A or a being 1; a colon with nothing
      // before it gives 0.
      name.drive = previous & 0x1F;
      name.text_after_colon = false;
      seen_colon = true;
    } else if (seen_colon) {
      name.text_after_colon = true;
    }
    // A dot in a directory does not count: "A.B\C" still gets the default extension.
    if (is_separator(c.value)) name.last_part_has_dot = false;
    else if (c.value == '.') name.last_part_has_dot = true;
    previous = c.value;
  }
  mem.set_byte(uint16_t(target + name.length), 0);
  pos = skip_spaces(mem, pos);
  if (quoted) {
    if (mem.byte(pos) != '"') raise_file_error(err::kBadString);
    pos = skip_spaces(mem, uint16_t(pos + 1));
  }
  name.end = pos;
  return name;
}

void add_default_extension(Interpreter& in, FileName& name, uint16_t target) {
  if (name.last_part_has_dot) return;
  if (name.length > kMaxNameBeforeExtension) raise_file_error(err::kBadName);
  for (char c : std::string_view(kDefaultExtension))
    in.mem.set_byte(uint16_t(target + name.length++), uint8_t(c));
  in.mem.set_byte(uint16_t(target + name.length), 0);
  name.last_part_has_dot = true;
}

FileName parse_file_name_with_extension(Interpreter& in, uint16_t text, uint16_t target) {
  FileName name = parse_file_name(in, text, target);
  add_default_extension(in, name, target);
  return name;
}

std::string stored_file_name(const Interpreter& in, uint16_t target) {
  std::string out;
  // The bound ends the copy even when the buffer holds no zero.
  for (int i = 0; i < kFileNameBufferSize; ++i) {
    uint8_t c = in.mem.byte(uint16_t(target + i));
    if (c == 0) break;
    out += char(c);
  }
  return out;
}

}  // namespace kvo
