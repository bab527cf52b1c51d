// The interpreter's context: the PC it runs on and the little state that
// does not live in BASIC memory. Everything a program can see is in BASIC
// memory (through mem and ws); this holds only host-side machinery.
#pragma once

#include <cstdint>
#include <string>

#include "core/text_caches.h"
#include "core/workspace.h"
#include "exec/statement_cache.h"
#include "values/expression_cache.h"
#include "values/number.h"
#include "pc/pc_model.h"

namespace kvo {

struct FnResult {
  bool is_string = false;
  Number number;
  uint8_t length = 0;
};

// Enough for a default 8 MiB host stack, even under the sanitizers; the
// interpreter thread of kvobasic has room for many more.
constexpr uint32_t kDefaultMaxExpressionDepth = 2000;

struct Interpreter {
  explicit Interpreter(PcModel& pc_model)
      : pc(pc_model), mem(pc_model.basic_memory()), ws(mem) {
    // Long machine-code runs keep polling, as the statement loop does, so
    // that ticks, keys and the front end's pictures keep coming.
    pc.cpu.set_slice_hook([&pc = pc_model] {
      pc.keyboard.poll();
      if (pc.display_refresh) pc.display_refresh();
    });
    mem.writes().on_epoch_wrap([](void* self) { static_cast<Interpreter*>(self)->forget_derived(); }, this);
  }
  ~Interpreter() { mem.writes().on_epoch_wrap(nullptr, nullptr); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  PcModel& pc;
  BasicMemory mem;
  Workspace ws;

  // The machine stack pointer: 0 to &10000, frames pushed as bytes below it.
  uint32_t sp = 0x10000;

  // Expressions nested inside one another (brackets, operands, FN bodies)
  // on the host stack. The machine stack's room check bounds them in
  // ordinary use; this limit, set from the host stack the interpreter runs
  // on, guards against text crafted to nest without using it.
  uint32_t expression_depth = 0;
  uint32_t max_expression_depth = kDefaultMaxExpressionDepth;

  // The value an FN body's `=` hands back to the calling expression (a
  // string result is in line_buffer).
  FnResult fn_result;

  // The last byte key_read took from the *EXEC file was a CR: the LF of a
  // CR LF line end is passed on as it is, a lone LF becomes the Return key.
  bool exec_after_cr = false;

  // DOS console input (INT 21h 01h, 06h, 07h, 08h) gave machine code the 0
  // of an extended key: the key's extended code, for the next such call
  // (0 when none is held).
  uint8_t dos_extended_pending = 0;

  // Lines for the process's standard error (the command-line program's
  // load failure or untrapped error), written once the front end has given
  // the terminal back, so that a full-screen terminal cannot wipe them.
  std::string host_messages;

  // What lookups derive from the text, kept while it stays unchanged
  // (see text_caches.h); the derivations themselves are const.
  mutable TextCaches caches;
  ExpressionCache expressions;
  StatementCache statements;

  // Every cache entry dropped (the watched epoch has gone round).
  void forget_derived() {
    caches.clear();
    expressions.clear();
    statements.clear();
  }
};

}  // namespace kvo
