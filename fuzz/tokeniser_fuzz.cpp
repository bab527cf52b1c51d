// The tokeniser and the lister: any line of up to 255 bytes is tokenised as
// typed and as EVAL text, and the result is listed.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "core/interpreter.h"
#include "core/lister.h"
#include "core/startup.h"
#include "core/tokeniser.h"
#include "core/workspace.h"

namespace {

constexpr uint16_t kSource = kvo::ws::kLineBuffer;
constexpr uint16_t kTokens = 0x0A00;  // past the workspace: room for a line that grows

struct Machine {
  kvo::PcModel pc;
  kvo::Interpreter in{pc};
  // Started up as the interpreter is, so that listing prints through the
  // vector defaults.
  Machine() { kvo::start_up(in, ""); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  kvo::Interpreter& in = m->in;
  if (size == 0) return 0;
  const kvo::TokeniseState state = (data[0] & 1) ? kvo::TokeniseState::kPlain : kvo::TokeniseState::kStatementStart;
  ++data;
  --size;
  if (size > 255) size = 255;
  for (size_t i = 0; i < size; ++i) in.mem.set_byte(uint16_t(kSource + i), data[i] == 13 ? 32 : data[i]);
  in.mem.set_byte(uint16_t(kSource + size), 13);
  try {
    kvo::tokenise(in.mem, kSource, kTokens, state);
    kvo::list_line_text(in, kTokens);
  } catch (const kvo::BasicError&) {
  }
  return 0;
}
