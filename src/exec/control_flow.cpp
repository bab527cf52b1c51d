#include "exec/control_flow.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/tokens.h"

namespace kvo {

uint16_t stmt_on(Interpreter& in, uint16_t pos) {
  if (in.mem.byte(pos) == tok::kError) return on_error(in, uint16_t(pos + 1));
  signal_error(err::kSyntax);
}

}  // namespace kvo
