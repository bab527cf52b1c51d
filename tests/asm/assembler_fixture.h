// Assembling typed statements into BASIC memory at P% = &5000, as a
// program line would hold them (tokenised), and reading back the bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "core/tokeniser.h"
#include "support/basic_error.h"
#include "values/basic_text_fixture.h"

namespace kvo::test {

class AssemblerTest : public BasicTextTest {
 protected:
  static constexpr uint16_t kOrigin = 0x5000;
  static constexpr uint16_t kBlock = 0x3000;  // the tokenised block

  AssemblerTest() { set_p(kOrigin); }

  void set_static(char name, uint32_t v) { mem().set_dword(in.ws.static_integer_address(name - '@'), v); }
  uint32_t get_static(char name) { return mem().dword(in.ws.static_integer_address(name - '@')); }
  void set_p(uint32_t p) { set_static('P', p); }
  void set_opt(uint8_t opt) { in.ws.set_list_options(uint8_t((in.ws.list_options() & 0x0F) | opt << 4)); }
  uint8_t opt() { return uint8_t(in.ws.list_options() >> 4); }

  // Tokenises `[` text `]` as a typed line and assembles it with the OPT
  // value `opt` (errors reported by default).
  void assemble_text(const std::string& text, uint8_t opt_value = 2) {
    put("[" + text + "]", 0x0100);
    const uint16_t end = tokenise(mem(), 0x0100, kBlock, TokeniseState::kStatementStart);
    mem().set_byte(end, 0x0D);
    mem().set_byte(uint16_t(end + 1), 0);
    set_opt(opt_value);
    pos = assemble(in, uint16_t(kBlock + 1));
  }

  // The bytes from kOrigin up to P%.
  std::vector<uint8_t> emitted(uint16_t from = kOrigin) {
    std::vector<uint8_t> r;
    for (uint16_t a = from; a != uint16_t(get_static('P')); ++a) r.push_back(mem().byte(a));
    return r;
  }
  static std::string hex(const std::vector<uint8_t>& bytes) {
    std::string r;
    char b[4];
    for (uint8_t x : bytes) {
      std::snprintf(b, sizeof b, "%s%02X", r.empty() ? "" : " ", x);
      r += b;
    }
    return r;
  }
  // Assembles one statement at kOrigin and gives its bytes as hex.
  std::string bytes_of(const std::string& text, uint8_t opt_value = 2) {
    set_p(kOrigin);
    assemble_text(text, opt_value);
    return hex(emitted());
  }
  int error_assembling(const std::string& text, uint8_t opt_value = 2) {
    set_p(kOrigin);
    return error_of([&] { assemble_text(text, opt_value); });
  }
};

}  // namespace kvo::test
