// The built-in error messages, stored as the interpreter prints them with
// print_token: bytes 1 to 8 stand for the shared message fragments, bytes
// of &80 and above for keywords.
#include <array>
#include <cstring>
#include <mutex>

#include "core/errors.h"

namespace kvo {
namespace {

// Message n, in number order. Empty entries are numbers never raised.
constexpr const char* kErrorTable[] = {
    /*  0 */ "\x07room",
    /*  1 */ "\x06\x04",
    /*  2 */ "Size needed",
    /*  3 */ "Multiple label",
    /*  4 */ "Mistake",
    /*  5 */ "\x01,",
    /*  6 */ "Type mismatch",
    /*  7 */ "\x07\xA4",
    /*  8 */ "",
    /*  9 */ "\x01\"",
    /* 10 */ "\x03\xDE",
    /* 11 */ "\xDE\x08",
    /* 12 */ "Not \xEA",
    /* 13 */ "\x07\xF2",
    /* 14 */ "Array",
    /* 15 */ "Subscript",
    /* 16 */ "Syntax error",
    /* 17 */ "Escape",
    /* 18 */ "Division by zero",
    /* 19 */ "String too long",
    /* 20 */ "Too big",
    /* 21 */ "-ve root",
    /* 22 */ "Log\x04",
    /* 23 */ "Accuracy lost",
    /* 24 */ "Exp\x04",
    /* 25 */ "\x03\xEB",
    /* 26 */ "\x02\x05",
    /* 27 */ "\x01)",
    /* 28 */ "\x03HEX",
    /* 29 */ "\x02\xA4/\xF2",
    /* 30 */ "\x03" "call",
    /* 31 */ "Arguments",
    /* 32 */ "\x07\xE3",
    /* 33 */ "Can't match \xE3",
    /* 34 */ "\xE3 \x05",
    /* 35 */ "",
    /* 36 */ "\x07\xB8",
    /* 37 */ "",
    /* 38 */ "\x07\xE4",
    /* 39 */ "\xEE syntax",
    /* 40 */ "\xEE\x04",
    /* 41 */ "\x02line",
    /* 42 */ "\x06 \xDC",
    /* 43 */ "\x07\xF5",
    /* 44 */ "",
    /* 45 */ "\x01#",
};
constexpr int kBuiltInCount = int(std::size(kErrorTable));
// The table is indexed directly by error number, so even a number without a text needs its row.
// Numbers 0 to 45 make 46 entries; a missing row would shift every message after it.
static_assert(kBuiltInCount == err::kLastBuiltIn + 1, "a message for every built-in error number");

// Constant texts raised with their own message; registered on first use.
constexpr int kMaxCustomMessages = 512;
// Slot i answers to reference &0100 + i. Slots are filled from the front and not changed
// afterwards, so a reference keeps naming the same text. custom_mutex guards both the array and
// custom_count.
std::array<const char*, kMaxCustomMessages> custom_messages{};
int custom_count = 0;
std::mutex custom_mutex;

}  // namespace

// Compares by address first and then by content, so raising one error many times takes a single
// slot and equal literals at different addresses share a reference. The lock spans search and
// append, which keeps two threads from claiming the same slot.
MessageRef register_message(const char* text) {
  std::lock_guard<std::mutex> lock(custom_mutex);
  for (int i = 0; i < custom_count; ++i)
    if (custom_messages[i] == text || std::strcmp(custom_messages[i], text) == 0)
      return MessageRef(kCustomMessageBase + i);
  if (custom_count == kMaxCustomMessages) return MessageRef(kCustomMessageBase);  // never in practice
  custom_messages[custom_count] = text;
  return MessageRef(kCustomMessageBase + custom_count++);
}

// A built-in reference past the table, such as 46, and a custom one not yet registered both give
// an empty text. The lock covers only the slot lookup; the pointer returned leads to the text
// itself.
const uint8_t* message_text(MessageRef ref) {
  static const uint8_t kEmpty[1] = {0};
  if (ref < kCustomMessageBase) {
    if (ref < kBuiltInCount) return reinterpret_cast<const uint8_t*>(kErrorTable[ref]);
    return kEmpty;
  }
  std::lock_guard<std::mutex> lock(custom_mutex);
  int index = ref - kCustomMessageBase;
  if (index < custom_count) return reinterpret_cast<const uint8_t*>(custom_messages[index]);
  return kEmpty;
}

// A number without a table entry borrows message 8, which is empty: signal_error(200) throws
// number 200 with no text.
void signal_error(int n) {
  MessageRef ref = MessageRef(n >= 0 && n < kBuiltInCount ? n : 8);
  throw BasicError{uint8_t(n), ref};
}

void signal_error(int n, const char* text) { throw BasicError{uint8_t(n), register_message(text)}; }

}  // namespace kvo
