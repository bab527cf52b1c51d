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

// Every error number the interpreter raises, in one place. Numbers 0 to
// 45 have their message in the built-in ErrorTable (error_table.cpp); the
// file and DOS errors (189 to 254) have theirs in dos_errors.cpp.
namespace err {
constexpr int kNoRoom = 0;  // also "Silly", "LINE space", "RENUMBER space": error 0 is never trapped
constexpr int kOutOfRange = 1;     // assembler: a displacement or jump out of reach
constexpr int kSizeNeeded = 2;     // assembler: BYTE or WORD PTR needed
constexpr int kMultipleLabel = 3;  // assembler: a label defined twice
constexpr int kMistake = 4;
constexpr int kMissingComma = 5;
constexpr int kTypeMismatch = 6;
constexpr int kNoFn = 7;
constexpr int kMissingQuote = 9;
constexpr int kBadDim = 10;
constexpr int kDimSpace = 11;
constexpr int kNotLocal = 12;
constexpr int kNoProc = 13;
constexpr int kArray = 14;
constexpr int kSubscript = 15;
constexpr int kSyntax = 16;
constexpr int kEscape = 17;
constexpr int kDivisionByZero = 18;
constexpr int kStringTooLong = 19;
constexpr int kTooBig = 20;
constexpr int kNegativeRoot = 21;
constexpr int kLogRange = 22;
constexpr int kAccuracyLost = 23;
constexpr int kExpRange = 24;
constexpr int kBadMode = 25;
constexpr int kNoSuchVariable = 26;
constexpr int kMissingBracket = 27;
constexpr int kBadHex = 28;
constexpr int kNoSuchFnProc = 29;
constexpr int kBadCall = 30;
constexpr int kArguments = 31;
constexpr int kNoFor = 32;
constexpr int kCantMatchFor = 33;
constexpr int kForVariable = 34;
constexpr int kNoTo = 36;
constexpr int kNoGosub = 38;
constexpr int kOnSyntax = 39;
constexpr int kOnRange = 40;
constexpr int kNoSuchLine = 41;
constexpr int kOutOfData = 42;
constexpr int kNoRepeat = 43;
constexpr int kMissingHash = 45;
constexpr int kLastBuiltIn = kMissingHash;

constexpr int kAccessDenied = 189;
constexpr int kTooManyOpenFiles = 192;
constexpr int kFileExists = 196;
constexpr int kDiskFull = 198;
constexpr int kDiskFault = 199;
constexpr int kDiskReadOnly = 201;
constexpr int kDeviceFault = 202;
constexpr int kBadName = 204;
constexpr int kBadDrive = 205;
constexpr int kBadDirectory = 206;
constexpr int kFileNotFound = 214;
constexpr int kChannel = 222;
constexpr int kBadKey = 251;
constexpr int kBadString = 253;
constexpr int kBadCommand = 254;
}  // namespace err

}  // namespace kvo
