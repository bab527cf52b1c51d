// The *KEY strings: 24 records in key order 0 to 23 at &0400-&04FF, each a
// length byte followed by that many text bytes, packed without gaps, so the
// texts share 232 bytes. The area is consistent when all 24 records lie
// inside it; a program that pokes it into another shape makes every key
// read as undefined until the next *KEY repairs it.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

constexpr int kKeyCount = 24;

// The position of key n's length byte (n from 0 to 23), or 0 when the area
// is not consistent.
uint16_t key_record(const Interpreter& in, int n);

// Defines key n (0 to 23) from the text at `text`: a text in double quotes
// ends at the closing quote, any other at CR; characters go through the bar
// escape. An inconsistent area is first reset to 24 empty keys. Copying
// stops when the room left by the other keys is used up. Returns false when
// the copy did not stop at the expected end (text too long, or the closing
// quote missing); what was copied stays defined.
bool define_key(Interpreter& in, int n, uint16_t text);

}  // namespace kvo
