// Shared helpers for the number tests: values written as bit patterns and
// a way to observe raised BASIC errors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>

#include "core/errors.h"
#include "values/number.h"
#include "support/basic_error.h"

namespace kvo {

inline void PrintTo(const Number& n, std::ostream* os) {
  char buf[32];
  if (n.is_int())
    std::snprintf(buf, sizeof buf, "int %d", n.as_int());
  else
    std::snprintf(buf, sizeof buf, "&%02X &%08X", n.exponent, n.word);
  *os << buf;
}

namespace test {

constexpr Number I(int32_t v) { return int_value(v); }
constexpr Number R(uint8_t exponent, uint32_t word) { return real_value(exponent, word); }


}  // namespace test
}  // namespace kvo
