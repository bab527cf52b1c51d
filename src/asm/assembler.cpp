#include "asm/assembler.h"

#include "core/errors.h"

namespace kvo {

uint16_t assemble(Interpreter&, uint16_t) { signal_error(err::kSyntax); }

}  // namespace kvo
