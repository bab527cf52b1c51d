// DOS failures as BASIC errors: the one place where DOS error codes and
// critical-error records become BASIC errors 189 to 254.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/interpreter.h"

namespace kvo {

// The BASIC errors of files and DOS are err::kAccessDenied (189) to
// err::kBadCommand (254) in core/errors.h.

// The BASIC error a DOS error code becomes (kBadCommand for codes without
// their own error).
int basic_error_for_dos_code(int dos_code);
// The message of one of the errors above ("" for another number).
const char* file_error_message(int number);

// Raises one of the errors above with its message.
[[noreturn]] void raise_file_error(int number);

// Raises a recorded critical error (a record as Dos::take_critical_error
// gives it): "Device fault" for a character device, else "Disk read only"
// for a write-protected disk, "Access denied" for code 0Ch, "Disk fault"
// for any other code.
[[noreturn]] void raise_critical_error(uint16_t record);
// Takes the critical-error record and raises it if one is recorded; the
// critical-error half of escape_check.
void check_critical_error(Interpreter& in);
// check_critical_error for a record already taken.
void handle_critical_error(Interpreter& in, uint16_t record);

// A recorded critical error wins; otherwise the DOS code's own error.
[[noreturn]] void raise_dos_error(Interpreter& in, int dos_code);
// The mapping alone, for callers that have no critical error to consider.
[[noreturn]] void raise_dos_error(int dos_code);

}  // namespace kvo
