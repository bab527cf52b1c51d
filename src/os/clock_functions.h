// TIME, the elapsed-time counter in centiseconds, and TIME$, the date and
// time of the PC's clock.
//
// TIME is the time of day less time_offset (&0322, four bytes). Each read
// and each assignment keeps bits 16 to 23 of the time of day in
// clock_last_high (&0311); a reading whose bits are lower than the kept
// ones has passed midnight, and the offset drops by a day, so TIME keeps
// counting up provided it is read at least once a day. Setting the date or
// time through TIME$= moves the PC model's clock only.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

namespace ws {
constexpr uint16_t kClockLastHigh = 0x0311;
constexpr uint16_t kTimeOffset = 0x0322;
}  // namespace ws

int32_t read_time(Interpreter& in);
void assign_time(Interpreter& in, int32_t value);

// TIME as RUN reads it for its seed, which it reads until the low 16 bits
// are not 0: a reading that gives 0 lets the clock move on by one poll, so
// that the loop ends with the virtual clock too.
uint32_t read_time_centiseconds(Interpreter& in);

// Function token TIME: TIME, or TIME$ with the "$" directly after.
Value time_function(Interpreter& in, uint16_t& pos);
// Statement token TIME=: TIME = n, or TIME$ = s.
uint16_t stmt_time(Interpreter& in, uint16_t pos);

}  // namespace kvo
