// An interpreter on a PC model whose keyboard is fed from a list of keys
// and whose screen is the video adapter driven as a teletype, so that the
// line editor's echo moves a real cursor over real character cells.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/interpreter.h"
#include "os/key_workspace.h"
#include "pc/pc_model.h"
#include "vdu/vdu_driver.h"
#include "support/basic_error.h"

namespace kvo::test {

// Types one key each time the interpreter waits with an empty buffer; no
// keys arrive by themselves.
class KeyFeed : public KeySource {
 public:
  std::deque<KeyEvent> keys;
  std::function<void()> on_wait;  // called whenever the interpreter waits

  Supply supply(Keyboard& keyboard, Clock::Instant) override {
    if (on_wait) on_wait();
    if (keys.empty()) return Supply::kExhausted;
    keyboard.type_key(keys.front());
    keys.pop_front();
    return Supply::kTyped;
  }
  Clock::Instant poll(Keyboard&) override { return Clock::kNever; }
};

// Keys written as text: characters type themselves, {NAME} a named key,
// {#n} the byte n (decimal) as data, {Xn} the extended code n.
inline std::deque<KeyEvent> parse_keys(std::string_view text) {
  struct Named {
    std::string_view name;
    KeyEvent key;
  };
  static constexpr Named kNames[] = {
      {"ESC", {0x1B, 0x01}},    {"RET", {0x0D, 0x1C}},    {"TAB", {0x09, 0x0F}},    {"S-TAB", {0, 0x0F}},
      {"BS", {0x08, 0x0E}},     {"C-RET", {0x0A, 0x1C}},  {"C-U", {0x15, 0x16}},    {"C-P", {0x10, 0x19}},
      {"C-G", {0x07, 0x22}},    {"C-2", {0, 0x03}},       {"F1", {0, 0x3B}},        {"F2", {0, 0x3C}},
      {"F3", {0, 0x3D}},        {"F10", {0, 0x44}},       {"F11", {0, 0x85}},       {"UP", {0, 0x48}},
      {"DOWN", {0, 0x50}},      {"LEFT", {0, 0x4B}},      {"RIGHT", {0, 0x4D}},     {"HOME", {0, 0x47}},
      {"END", {0, 0x4F}},       {"PGUP", {0, 0x49}},      {"PGDN", {0, 0x51}},      {"INS", {0, 0x52}},
      {"DEL", {0, 0x53}},       {"C-LEFT", {0, 0x73}},    {"C-RIGHT", {0, 0x74}},   {"A-A", {0, 0x1E}},
      {"A-R", {0, 0x13}},       {"A-O", {0, 0x18}},       {"A-/", {0, 0x35}},
  };
  std::deque<KeyEvent> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      keys.push_back({uint8_t(text[i]), 0x02});
      continue;
    }
    const size_t close = text.find('}', i);
    const std::string_view name = text.substr(i + 1, close - i - 1);
    i = close;
    if (name[0] == '#' || name[0] == 'X') {
      const auto n = uint8_t(std::stoi(std::string(name.substr(1))));
      keys.push_back(name[0] == '#' ? KeyEvent{n, 0} : KeyEvent{0, n});
      continue;
    }
    bool found = false;
    for (const Named& k : kNames) {
      if (k.name == name) {
        keys.push_back(k.key);
        found = true;
      }
    }
    if (!found) ADD_FAILURE() << "unknown key {" << name << "}";
  }
  return keys;
}

class KeyboardTest : public ::testing::Test {
 protected:
  static constexpr uint16_t kLineBuffer = 0x0100;

  KeyboardTest() {
    in.mem.fill(ws::kSystemFields, 0x90, 0);
    in.mem.fill(ws::kKeyDefinitions, 0x18, 0);
    in.ws.set_poll_counter(ws::kInitialPollCounter);
    vdu_reset(in);  // mode 3: the 80 x 25 screen and its window
    in.mem.set_word(ws::kEscapePollTail, pc.keyboard.buffer_tail());
    pc.keyboard.attach(&feed);
    pc.teletype.connect([this](uint8_t c) { shown += char(c); });
  }
  ~KeyboardTest() override { pc.keyboard.attach(nullptr); }

  // Keys the interpreter will find when it waits.
  void feed_keys(std::string_view text) {
    for (const KeyEvent& k : parse_keys(text)) feed.keys.push_back(k);
  }
  // Keys already in the type-ahead buffer.
  void type_ahead(std::string_view text) {
    for (const KeyEvent& k : parse_keys(text)) pc.keyboard.type_key(k);
  }

  uint8_t flags() const { return in.ws.status_flags(); }
  void set_flag(uint8_t bit) { in.ws.set_status_flags(uint8_t(flags() | bit)); }

  // Bytes of BASIC memory from `at` up to (not including) the first CR.
  std::string text_at(uint16_t at) const {
    std::string r;
    for (int i = 0; i < 256 && in.mem.byte(uint16_t(at + i)) != 13; ++i) r += char(in.mem.byte(uint16_t(at + i)));
    return r;
  }
  void put_text(uint16_t at, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(at + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(at + text.size()), 13);
  }
  // A screen row as the video adapter holds it, without trailing blanks.
  std::string screen_row(int row) const {
    std::string r = pc.video.text_rows().at(size_t(row));
    while (!r.empty() && (r.back() == ' ' || r.back() == 0)) r.pop_back();
    return r;
  }


  PcModel pc;
  Interpreter in{pc};
  KeyFeed feed;
  std::string shown;  // every byte sent to the screen
};

}  // namespace kvo::test
