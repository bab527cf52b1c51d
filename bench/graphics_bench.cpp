// Graphics benchmark: lines and clears per second through vdu_write, in the
// two-bank four-colour mode and the bit-plane modes.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "pc/pc_model.h"
#include "vdu/vdu_driver.h"

namespace {

// Packs VDU 25,k,x;y; into six bytes, each coordinate low byte first in two's complement: -5000 is
// EC78 in hex, so it goes out as 78 and then EC.
std::string plot(int k, int x, int y) {
  return std::string{char(25), char(k), char(x & 255), char(x >> 8 & 255), char(y & 255), char(y >> 8 & 255)};
}

struct Case {
  const char* name;
  int mode;
  std::string setup;  // VDU bytes sent after the mode
  std::string work;   // sent repeatedly
  int repeats;
};

// Each case gets a fresh machine, and the mode change and setup bytes go out before the clock
// starts, so only the repeated work string is timed.
double per_second(const Case& c) {
  kvo::PcModel pc;
  kvo::Interpreter in(pc);
  kvo::vdu_reset(in);
  kvo::vdu_write(in, 22);
  kvo::vdu_write(in, uint8_t(c.mode));
  // The cast keeps 0x81 as 129 on hosts where char is signed.
  for (char b : c.setup) kvo::vdu_write(in, uint8_t(b));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < c.repeats; ++i) {
    for (char b : c.work) kvo::vdu_write(in, uint8_t(b));
  }
  return c.repeats / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  // VDU 18,3,1 plots by exclusive-or, so each repeat of a line undoes the one before it and there
  // are always pixels to change.
  const std::string xor_colour = "\x12\x03\x01";
  const std::string diagonal = plot(4, 0, 0) + plot(5, 1279, 799);
  const std::string clipped = plot(4, -5000, -3000) + plot(5, 6000, 4000);
  const std::string clg = "\x10";
  const Case cases[] = {
      {"diagonals, MODE 1", 1, xor_colour, diagonal, 20000},
      {"diagonals, MODE 18", 18, xor_colour, plot(4, 0, 0) + plot(5, 1279, 959), 20000},
      {"clipped diagonals, MODE 18", 18, xor_colour, clipped, 20000},
      {"CLG, MODE 1", 1, "\x12\x03\x81", clg, 500},
      {"CLG, MODE 18", 18, "\x12\x03\x81", clg, 500},
  };
  for (const Case& c : cases) std::printf("%-30s %10.0f /s\n", c.name, per_second(c));
  return 0;
}
