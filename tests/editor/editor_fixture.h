// An interpreter after start-up with a program typed in, a keyboard fed
// from a key list, and the program editor run on them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/program_store.h"
#include "core/startup.h"
#include "core/tokeniser.h"
#include "editor/display_text.h"
#include "editor/program_editor.h"
#include "os/keyboard_fixture.h"
#include "pc/pc_model.h"
#include "vdu/screen_modes.h"
#include "vdu/screen_platform.h"

namespace kvo::test {

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    start_up(in, "");
    pc.keyboard.attach(&feed);
  }
  ~EditorTest() override { pc.keyboard.attach(nullptr); }

  // Lines as typed at the prompt: "10 PRINT 1".
  void type_program(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      const size_t space = line.find(' ');
      const auto number = uint16_t(std::stoi(line.substr(0, space)));
      const std::string text = space == std::string::npos ? "" : line.substr(space + 1);
      for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(ws::kLineBuffer + i), uint8_t(text[i]));
      in.mem.set_byte(uint16_t(ws::kLineBuffer + text.size()), kCR);
      const uint16_t end = tokenise(in.mem, ws::kLineBuffer, ws::kTokenBuffer, TokeniseState::kStatementStart);
      store_line(in, number, ws::kTokenBuffer, end - ws::kTokenBuffer);
      // An empty text deletes; the editor keeps empty lines, so put one in.
      if (end == ws::kTokenBuffer) insert_empty(number);
    }
  }

  // Runs the editor from line n on `keys`. Returns true when it was left
  // (Escape), false when the keys ran out with it still running.
  bool edit(std::string_view keys, uint16_t n = 0) {
    for (const KeyEvent& k : parse_keys(keys)) feed.keys.push_back(k);
    try {
      run_program_editor(in, n);
    } catch (const InterpreterExit&) {
      return false;
    }
    return true;
  }

  // The program as the editor shows it, a display text per line.
  std::vector<std::string> listing() const {
    std::vector<std::string> lines;
    for (uint16_t p = in.ws.page(); in.mem.byte(p) != 0 && lines.size() < 1000; p = uint16_t(p + in.mem.byte(p))) {
      const DisplayText text = list_display_text(in.mem, p);
      lines.emplace_back(text.bytes.begin(), text.bytes.begin() + text.length);
    }
    return lines;
  }

  std::vector<uint8_t> program_bytes() const {
    std::vector<uint8_t> bytes;
    for (uint16_t p = in.ws.page(); p != in.ws.top(); ++p) bytes.push_back(in.mem.byte(p));
    return bytes;
  }

  std::string screen_row(int row) const {
    std::string r = pc.video.text_rows().at(size_t(row));
    while (!r.empty() && (r.back() == ' ' || r.back() == 0)) r.pop_back();
    return r;
  }
  std::vector<std::string> screen_rows(int count) const {
    std::vector<std::string> rows;
    for (int row = 0; row < count; ++row) rows.push_back(screen_row(row));
    return rows;
  }
  CursorPosition cursor() const { return pc.video.cursor(0); }

  void set_mode(uint8_t mode) {
    set_display_mode(in, mode);
    mode_setup(in);
  }

  PcModel pc;
  Interpreter in{pc};
  KeyFeed feed;

 private:
  void insert_empty(uint16_t number) {
    const LineSearch at = find_line(in, number);
    const uint16_t top = in.ws.top();
    in.mem.copy(uint16_t(at.position + 4), at.position, uint16_t(top - at.position));
    in.mem.set_byte(at.position, 4);
    in.mem.set_word(uint16_t(at.position + 1), number);
    in.mem.set_byte(uint16_t(at.position + 3), kCR);
    in.ws.set_top(uint16_t(top + 4));
  }
};

}  // namespace kvo::test
