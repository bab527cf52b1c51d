// What happens to a BASIC error once raised: trapping by ON ERROR, or the
// report and the prompt. Also REPORT and ON ERROR.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/interpreter.h"

namespace kvo {

// True when ON ERROR traps e inside the statement loop whose stack region
// reaches up to region_top.
bool error_is_trapped(const Interpreter& in, const BasicError& e, uint32_t region_top);
// Records e (message, stack level, ERR, ERL) and returns the ON ERROR text.
uint16_t enter_error_handler(Interpreter& in, const BasicError& e);
// Records e and prints the report; the caller then enters the prompt loop.
void report_error(Interpreter& in, const BasicError& e);

// A message as plain text, its keyword tokens and fragments expanded (for
// reports that leave the screen: standard error, a listing's problem).
std::string message_as_text(MessageRef ref);

uint16_t stmt_report(Interpreter& in, uint16_t pos);
// ON ERROR [LOCAL | OFF]; pos is after ERROR.
uint16_t on_error(Interpreter& in, uint16_t pos);

}  // namespace kvo
