// Where assembled bytes go: at P%, or at O% while OPT bit 2 is set (P%
// advances either way, so addresses are those of the run-time P%). Only the
// low 16 bits of P% and O% are used and advanced.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo::assembler {

// Bits of the OPT value (the high four bits of list_options).
namespace opt {
constexpr uint8_t kList = 1;
constexpr uint8_t kReportErrors = 2;
constexpr uint8_t kStoreAtO = 4;
constexpr uint8_t kAfterBlock = 3;  // at the prompt and after every `]`
}  // namespace opt

uint8_t opt_value(const Interpreter& in);
void set_opt_value(Interpreter& in, uint8_t value);

// The assembly address P% (low 16 bits).
uint16_t assembly_address(const Interpreter& in);

// Emits the bytes of one statement and remembers where they went, for the
// listing. The OPT value is read once, when the statement starts.
class Emitter {
 public:
  explicit Emitter(Interpreter& in);

  void byte(uint8_t b);
  void word(uint16_t w) {
    byte(uint8_t(w));
    byte(uint8_t(w >> 8));
  }
  // P% now: the run-time address of the next byte.
  uint16_t address() const;
  uint8_t opt() const { return opt_; }

  uint16_t start_address() const { return start_address_; }  // P% at the start
  uint16_t store_start() const { return store_start_; }      // where the first byte went
  uint32_t count() const { return count_; }

 private:
  Interpreter& in_;
  uint8_t opt_;
  uint16_t start_address_;
  uint16_t store_start_;
  uint32_t count_ = 0;
};

}  // namespace kvo::assembler
