// VDU driver benchmark: characters per second through vdu_write in the
// text mode, with and without scrolling, and in a small window.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "pc/pc_model.h"
#include "vdu/vdu_driver.h"

namespace {

struct Case {
  const char* name;
  std::string setup;  // VDU bytes sent first
  std::string text;   // sent repeatedly
};

double chars_per_second(const Case& c, int repeats) {
  kvo::PcModel pc;
  kvo::Interpreter in(pc);
  kvo::vdu_reset(in);
  for (char b : c.setup) kvo::vdu_write(in, uint8_t(b));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) {
    for (char b : c.text) kvo::vdu_write(in, uint8_t(b));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return double(repeats) * double(c.text.size()) / seconds;
}

}  // namespace

int main() {
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456789\r\n";
  const Case cases[] = {
      {"text without scrolling", "", std::string(79, 'x') + "\x1e"},
      {"lines scrolling the screen", "", line},
      {"lines in a 20 x 5 window", std::string("\x1c\x05\x0a\x18\x06", 5), line},
      {"coloured text", "\x11\x81\x11\x0e", line},
  };
  for (const Case& c : cases) {
    std::printf("%-30s %12.0f characters/s\n", c.name, chars_per_second(c, 200000));
  }
  return 0;
}
