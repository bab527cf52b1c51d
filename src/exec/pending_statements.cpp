#include "exec/pending_statements.h"

#include "core/errors.h"

namespace kvo {

uint16_t assemble(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
void star_command(Interpreter&, uint16_t) { signal_error(254, "Bad command"); }

}  // namespace kvo

namespace kvo {
void close_all_channels(Interpreter&) {}
uint16_t print_to_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint16_t input_from_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint32_t read_time_centiseconds(Interpreter&) { return 1; }
}  // namespace kvo
