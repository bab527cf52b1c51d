// File names as the interpreter reads them from command text.
//
// parse_file_name reads a name at a text position into a 64-byte buffer
// (file_name_buffer at &03C0 unless told otherwise), zero-terminated:
// - spaces are skipped; a name in double quotes ends at the closing quote
//   (or a space: spaces may then follow before the quote); any other name
//   ends at CR, a space, "=" or a zero byte;
// - every character goes through the bar escape (read_bar_escaped);
// - 64 characters or more are "Bad name"; a quoted name whose closing quote
//   is missing is "Bad string";
// - spaces after the name (and after its closing quote) are skipped.
// add_default_extension then appends ".KVO" to a name whose last part
// (after the last "\" or "/") has no dot, and raises "Bad name" if that
// would not fit (a name of 60 characters or more).
#pragma once

#include <cstdint>
#include <string>

#include "core/interpreter.h"
#include "core/workspace.h"

namespace kvo {

constexpr char kDefaultExtension[] = ".KVO";
constexpr int kFileNameBufferSize = 64;   // bytes, the zero included
constexpr int kMaxFileNameLength = 63;    // characters a parsed name may hold
constexpr int kMaxNameBeforeExtension = kFileNameBufferSize - int(sizeof kDefaultExtension);  // 59

struct FileName {
  uint8_t drive = 0;              // code of the letter before the last ":" AND &1F (A = 1); 0 without ":"
  bool text_after_colon = false;  // something follows that ":"
  bool last_part_has_dot = false; // the part after the last "\" or "/" holds a "."
  uint16_t length = 0;            // characters stored, the zero not counted
  uint16_t end = 0;               // text position after the name and the spaces after it
};

FileName parse_file_name(Interpreter& in, uint16_t text, uint16_t target = ws::kFileNameBuffer);
void add_default_extension(Interpreter& in, FileName& name, uint16_t target = ws::kFileNameBuffer);
// parse_file_name then add_default_extension.
FileName parse_file_name_with_extension(Interpreter& in, uint16_t text, uint16_t target = ws::kFileNameBuffer);

// The zero-terminated name stored at target, as the DOS layer takes it.
std::string stored_file_name(const Interpreter& in, uint16_t target = ws::kFileNameBuffer);

// The bar escape of file names and *KEY texts: "|" and a character from &3F
// to &5F gives that character XOR &40 (control codes; "|?" is 127); "|!"
// adds &80 to what the rest gives, itself bar-escaped; "|" and any other
// character gives that character. A bar just before the end of the text
// (CR or a zero byte), or "|!" there, stands for itself, so that the end of
// the text is never taken into a name.
struct BarEscaped {
  uint8_t value;
  uint16_t next;  // the text position after what was read
};
BarEscaped read_bar_escaped(BasicMemory mem, uint16_t text);

}  // namespace kvo
