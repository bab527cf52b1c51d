// The headless transcript: what reaches the screen, written as lines of
// text the way a teletype would have printed them.
//
// Printable bytes are text (128 to 255 as the UTF-8 of their code page 437
// characters). CR returns to column 0 of the line, so later text overtypes
// it; LF ends the line (CR LF is one newline; a lone LF keeps the column,
// so the next line starts with spaces up to it). BS (8) moves left, 127
// moves left and erases, 9 moves right; other control codes are ignored.
// A line is written when it ends: only its final state shows, without the
// trailing cells that were never written or were erased.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace kvo {

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}

  void put(uint8_t byte);
  // Writes the unfinished last line, if any, with a newline, and flushes.
  void finish();

 private:
  // A line longer than this is ended as if a newline had come, so a
  // program that never prints one cannot exhaust memory.
  static constexpr size_t kMaxLine = 65536;
  static constexpr size_t kKeptLineRoom = 4096;

  void end_line();
  void write_cell(uint8_t byte);

  std::ostream& out_;
  std::string cells_;  // code page 437 bytes; 0 = blank (never written or erased)
  std::string line_;   // the UTF-8 of the line being written
  size_t column_ = 0;
};

}  // namespace kvo
