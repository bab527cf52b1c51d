// The BASIC error a piece of code raises, for tests.
#pragma once

#include "core/errors.h"

namespace kvo {

constexpr int kNoError = -1;

// The error number f raises, or kNoError when it returns normally.
template <typename F>
int error_of(F f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number;
  }
  return kNoError;
}

}  // namespace kvo
