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

// GosubFrame: tag, return position. RepeatFrame: tag, loop position.
constexpr int kGosubSize = 4;
constexpr int kRepeatSize = 4;
constexpr int kReturnPosition = 2;

// ForFrame.
constexpr int kForVariable = 2;
constexpr int kForLoopPosition = 4;
constexpr int kForStep = 6;        // word at 6, exponent at 10, type code at 11
constexpr int kForLimit = 12;      // word at 12, exponent at 16, type code at 17
constexpr int kForSize = 18;

// ProcFrame and FnFrame: tag, return position.
constexpr int kCallSize = 4;

// LocalFrame: tag, address, then for a number the exponent, type code,
// high and low words of the saved value; for a string its length, type
// code &81 and the saved bytes.
constexpr int kLocalAddress = 2;
constexpr int kLocalExponentOrLength = 4;
constexpr int kLocalType = 5;
constexpr int kLocalHighWord = 6;
constexpr int kLocalLowWord = 8;
constexpr int kLocalNumberSize = 10;
constexpr int kLocalStringHeader = 6;

}  // namespace kvo::frame
