#include "exec/pending_statements.h"

#include "core/errors.h"
#include "os/key_commands.h"

namespace kvo {

uint16_t assemble(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
// Until the command table arrives: the keyboard's commands, by full name
// in either case, and "Bad command" for everything else.
void star_command(Interpreter& in, uint16_t pos) {
  using Handler = void (*)(Interpreter&, uint16_t);
  static constexpr struct { const char* name; Handler handler; } kCommands[] = {
      {"KEY", star_key}, {"FX", star_fx}, {"ESC", star_esc}, {"EGA", star_ega}};
  while (in.mem.byte(pos) == ' ') ++pos;
  for (const auto& command : kCommands) {
    uint16_t at = pos;
    const char* c = command.name;
    while (*c != 0 && (in.mem.byte(at) & ~0x20) == *c) ++at, ++c;
    if (*c != 0) continue;
    while (in.mem.byte(at) == ' ') ++at;
    return command.handler(in, at);
  }
  signal_error(254, "Bad command");
}

}  // namespace kvo

namespace kvo {
void close_all_channels(Interpreter&) {}
uint16_t print_to_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint16_t input_from_channel(Interpreter&, uint16_t) { signal_error(err::kSyntax); }
uint32_t read_time_centiseconds(Interpreter&) { return 1; }
}  // namespace kvo
