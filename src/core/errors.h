// BASIC errors and the other non-local exits of the interpreter.
//
// An error is a C++ exception carrying its number and a reference to its
// constant message text. The statement loop that owns the stack level an
// error restores resumes at the ON ERROR text; the prompt loop reports
// everything else. Nothing else catches these except to release host
// resources.
#pragma once

#include <cstdint>

namespace kvo {

// A message reference as stored in the workspace (error_message_ref):
// below kCustomMessageBase it is a built-in message number; from there up
// it names a constant text registered by signal_error(n, text).
using MessageRef = uint16_t;
constexpr MessageRef kCustomMessageBase = 0x0100;

struct BasicError {
  uint8_t number;
  MessageRef message;
};

// Leave whatever is running and enter the prompt loop (END, STOP, NEW, ...).
struct PromptRestart {};

// End the interpreter with a process status (*BYE, *QUIT, end of input).
struct InterpreterExit {
  int status;
  bool end_of_input = false;  // the keyboard has no more keys to give
};

// Raise built-in error n with its ErrorTable message.
[[noreturn]] void signal_error(int n);
// Raise error n with a constant message text (it may hold keyword tokens and
// fragment bytes; it must outlive the program: a string literal or a static).
[[noreturn]] void signal_error(int n, const char* text);

// The reference that signal_error(n, text) would record for text.
MessageRef register_message(const char* text);
// The zero-terminated stored bytes of a message (tokens and fragments unexpanded).
const uint8_t* message_text(MessageRef ref);

// Built-in error numbers used across the interpreter.
namespace err {
constexpr int kNoRoom = 0;
constexpr int kMistake = 4;
constexpr int kMissingComma = 5;
constexpr int kTypeMismatch = 6;
constexpr int kNoFn = 7;
constexpr int kMissingQuote = 9;
constexpr int kSyntax = 16;
constexpr int kEscape = 17;
constexpr int kDivisionByZero = 18;
constexpr int kStringTooLong = 19;
constexpr int kTooBig = 20;
constexpr int kNegativeRoot = 21;
constexpr int kLogRange = 22;
constexpr int kAccuracyLost = 23;
constexpr int kExpRange = 24;
constexpr int kNoSuchVariable = 26;
constexpr int kMissingBracket = 27;
constexpr int kBadHex = 28;
constexpr int kNoSuchLine = 41;
constexpr int kMissingHash = 45;
constexpr int kFileNotFound = 214;
}  // namespace err

}  // namespace kvo
