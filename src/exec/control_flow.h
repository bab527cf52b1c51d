// Jumps and loops: GOTO, GOSUB, RETURN, IF, ON, REPEAT, UNTIL, FOR, NEXT.
// Their frames live on the control stack (exec/frames.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "core/interpreter.h"
#include "exec/control_stack.h"
#include "exec/frames.h"
#include "values/evaluator.h"
#include "values/variables.h"

namespace kvo {

uint16_t stmt_goto(Interpreter& in, uint16_t pos);
uint16_t stmt_gosub(Interpreter& in, uint16_t pos);
uint16_t stmt_return(Interpreter& in, uint16_t pos);
uint16_t stmt_if(Interpreter& in, uint16_t pos);
uint16_t stmt_on(Interpreter& in, uint16_t pos);
uint16_t stmt_repeat(Interpreter& in, uint16_t pos);
uint16_t stmt_until(Interpreter& in, uint16_t pos);
uint16_t stmt_for(Interpreter& in, uint16_t pos);
uint16_t stmt_next(Interpreter& in, uint16_t pos);

// The parts of those statements that their decoded forms share.
// IF once its condition has been read (pos after it).
uint16_t take_if_branch(Interpreter& in, uint16_t pos, int32_t condition);
// ON GOTO, GOSUB or PROC once its selector has been read (pos after it).
uint16_t take_on_branch(Interpreter& in, uint16_t pos, int32_t selector);
// FOR once its variable and `=` have been read (pos after the `=`).
uint16_t start_for_loop(Interpreter& in, VariableRef var, uint16_t pos);
// NEXT on the ForFrame on top: adds the step to the variable and compares
// it with the limit; true when the loop has finished.
bool step_for_frame(Interpreter& in);
// RETURN: the GosubFrame on top (after any ErrorLocalFrames) dropped;
// where the GOSUB goes on.
[[gnu::always_inline]] inline uint16_t return_from_gosub(Interpreter& in) {
  unwind_error_local_frames(in);
  if (top_frame_tag(in, frame::kGosubSize) != frame::kGosubTag) signal_error(err::kNoGosub);
  const uint16_t back = frame_word(in, frame::kReturnPosition);
  drop_frame(in, frame::kGosubSize);
  return back;
}
// UNTIL with its condition at pos: back to the REPEAT while it is false,
// else the RepeatFrame dropped and on after the condition.
[[gnu::always_inline]] inline uint16_t until_condition(Interpreter& in, uint16_t pos) {
  unwind_error_local_frames(in);
  if (top_frame_tag(in, frame::kRepeatSize) != frame::kRepeatTag) signal_error(err::kNoRepeat);
  if (evaluate_integer(in, pos) == 0) return frame_word(in, frame::kReturnPosition);
  drop_frame(in, frame::kRepeatSize);
  return pos;
}
// What the quick NEXT below made of the loop on top.
enum class QuickNext : uint8_t { kGoesOn, kFinished, kNotQuick };

// NEXT of one loop, when it is the commonest kind, with all of
// next_loop's memory effects and none of its general checks: a ForFrame
// on top that does not wrap round the end of memory (so no ErrorLocalFrame
// is above it), for the named variable if named, an IntValue step and
// limit, and a counter that is an integer variable or a real slot holding
// an IntValue, not round the end of memory, whose sum does not overflow.
// The sum's four bytes are stored and noted as step_for_frame stores them
// (a real slot's exponent byte stays the 0 it holds); the finished frame
// is dropped; the loop position is read after the store, as the general
// path reads it (a counter may lie in the frame). kNotQuick, having
// changed nothing, for anything else.
[[gnu::always_inline]] inline QuickNext quick_next(Interpreter& in, bool named, uint16_t variable,
                                                   uint16_t& loop_position) {
  const uint32_t base = in.sp;
  if (base > 0x10000 - frame::kForSize) [[unlikely]]
    return QuickNext::kNotQuick;
  uint8_t* const m = in.mem.base();
  const uint8_t* const f = m + base;
  uint16_t tag, at, step_tail;
  std::memcpy(&tag, f, 2);
  std::memcpy(&at, f + frame::kForVariable, 2);
  // The step's exponent and the type code, one word.
  std::memcpy(&step_tail, f + frame::kForStep + 4, 2);
  if (tag != frame::kForTag || (named && at != variable) || f[frame::kForLimit + 4] != 0) [[unlikely]]
    return QuickNext::kNotQuick;
  constexpr uint16_t kIntegerCounter = uint16_t(type_code::kInteger << 8);
  constexpr uint16_t kRealCounter = uint16_t(type_code::kReal << 8);
  const bool real = step_tail == kRealCounter;
  if ((!real && step_tail != kIntegerCounter) || at > 0x10000 - 5 || (real && m[at + 4] != 0)) [[unlikely]]
    return QuickNext::kNotQuick;
  int32_t step, limit, value, sum;
  std::memcpy(&step, f + frame::kForStep, 4);
  std::memcpy(&limit, f + frame::kForLimit, 4);
  std::memcpy(&value, m + at, 4);
  if (__builtin_add_overflow(value, step, &sum)) [[unlikely]]
    return QuickNext::kNotQuick;
  std::memcpy(m + at, &sum, 4);
  in.mem.writes().note_unwrapped(at, real ? 5 : 4);
  if (step < 0 ? sum < limit : limit < sum) {
    in.sp = base + frame::kForSize;
    return QuickNext::kFinished;
  }
  std::memcpy(&loop_position, f + frame::kForLoopPosition, 2);
  return QuickNext::kGoesOn;
}

// GOSUB's frame: the return position, the room check, the tag.
void push_gosub(Interpreter& in, uint16_t return_position);

}  // namespace kvo
