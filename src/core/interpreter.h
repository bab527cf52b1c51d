// The interpreter's context: the PC it runs on and the little state that
// does not live in BASIC memory. Everything a program can see is in BASIC
// memory (through mem and ws); this holds only host-side machinery.
#pragma once

#include <cstdint>

#include "core/workspace.h"
#include "values/number.h"
#include "pc/pc_model.h"

namespace kvo {

struct FnResult {
  bool is_string = false;
  Number number;
  uint8_t length = 0;
};

struct Interpreter {
  explicit Interpreter(PcModel& pc_model)
      : pc(pc_model), mem(pc_model.basic_memory()), ws(mem) {}
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  PcModel& pc;
  BasicMemory mem;
  Workspace ws;

  // The machine stack pointer: 0 to &10000, frames pushed as bytes below it.
  uint32_t sp = 0x10000;

  // The value an FN body's `=` hands back to the calling expression (a
  // string result is in line_buffer).
  FnResult fn_result;
};

}  // namespace kvo
