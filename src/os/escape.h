// Escape: noticed by polling the type-ahead buffer, acted on between
// statements.
#pragma once

#include "core/interpreter.h"

namespace kvo {

namespace status {
constexpr uint8_t kEgaModes = 0x01;
constexpr uint8_t kOvertype = 0x02;
constexpr uint8_t kPrinterEcho = 0x04;
constexpr uint8_t kCapture = 0x08;
constexpr uint8_t kTextAtGraphics = 0x10;
constexpr uint8_t kVduDisabled = 0x20;
constexpr uint8_t kEscapeDisabled = 0x40;
constexpr uint8_t kEscapePending = 0x80;
}  // namespace status

// Before every statement: the keyboard every 20th time, the flag always.
void statement_poll(Interpreter& in);
// Looks at the first key typed since the previous poll, without taking it.
void escape_poll(Interpreter& in);
// Raises a recorded DOS critical error, or "Escape" when one is pending.
void escape_check(Interpreter& in);
// Flushes input, closes the *EXEC file and raises "Escape".
[[noreturn]] void escape_acknowledge(Interpreter& in);

}  // namespace kvo
