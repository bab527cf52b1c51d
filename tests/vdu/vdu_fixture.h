// A PC model and interpreter with the driver set up as start-up leaves it
// (mode 03h, the whole screen as the window), a record of what the screen
// tap saw, and ways to send bytes and look at the screen.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/interpreter.h"
#include "pc/pc_model.h"
#include "vdu/vdu_driver.h"
#include "vdu/vdu_state.h"

namespace kvo::test {

class VduTest : public ::testing::Test {
 protected:
  VduTest() : in(pc), vdu(in) {
    vdu_reset(in);
    pc.teletype.connect([this](uint8_t b) { tapped.push_back(char(b)); });
  }

  void send(std::initializer_list<int> bytes) {
    for (int b : bytes) vdu_write(in, uint8_t(b));
  }
  void send(const std::string& text) {
    for (char c : text) vdu_write(in, uint8_t(c));
  }

  CursorPosition cursor() const { return pc.video.cursor(vdu.display_page()); }
  void expect_cursor(unsigned col, unsigned row) const {
    EXPECT_EQ(cursor().column, col);
    EXPECT_EQ(cursor().row, row);
  }
  // A screen row without its trailing spaces.
  std::string row(unsigned r) const {
    std::string text = pc.video.text_rows().at(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  uint8_t char_at(unsigned col, unsigned r) const { return uint8_t(pc.video.text_rows().at(r).at(col)); }
  uint8_t attribute_at(unsigned col, unsigned r) const {
    const unsigned columns = pc.video.mode().columns;
    return pc.video.text_memory()[(r * columns + col) * 2 + 1];
  }
  // Puts a marker character on every row: "row0" ... "row24".
  void label_rows() {
    for (int r = 0; r < 25; ++r) {
      send({31, 0, r});
      send("row" + std::to_string(r));
    }
  }

  PcModel pc;
  Interpreter in;
  VduState vdu;
  std::string tapped;
};

}  // namespace kvo::test
