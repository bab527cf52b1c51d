// The records of PRINT# and INPUT# (READ# is INPUT#). A file holds items
// with no marks or separators: a number as its five-byte slot (the word,
// least significant byte first, then the exponent byte, 0 for an integer),
// a string as its bytes and a CR. A reader takes five bytes for a numeric
// variable and the bytes up to a CR for a string variable, so past the end
// of a file values are made of zero bytes.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// pos is after the "#": the channel operand, then ", item" as long as a
// comma follows. Each returns the position after the last item.
uint16_t print_to_channel(Interpreter& in, uint16_t pos);
uint16_t input_from_channel(Interpreter& in, uint16_t pos);

}  // namespace kvo
