// Control-stack frames on the machine stack. Each frame has a 16-bit tag at
// its top (lowest address); fields follow at fixed offsets, little-endian.
#pragma once

#include <cstdint>

namespace kvo::frame {

// Tags: arbitrary, distinct, and unlikely as accidental stack contents.
constexpr uint16_t kGosubTag = 0xC0E1;
constexpr uint16_t kRepeatTag = 0xC0E2;
constexpr uint16_t kForTag = 0xC0E3;
constexpr uint16_t kProcTag = 0xC0E4;
constexpr uint16_t kFnTag = 0xC0E5;
constexpr uint16_t kLocalTag = 0xC0E6;
constexpr uint16_t kErrorLocalTag = 0xC0E7;

// ErrorLocalFrame: tag, previous error_stack_level, previous on_error_text.
constexpr int kErrorLocalStackLevel = 2;
constexpr int kErrorLocalOnErrorText = 4;
constexpr int kErrorLocalSize = 6;

}  // namespace kvo::frame
