// Entry points of the statement loop whose subsystems are still to come
// (the assembler `[`), and where the others now live.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "os/channel_records.h"  // print_to_channel, input_from_channel
#include "os/channels.h"         // close_all_channels
#include "os/clock_functions.h"  // read_time_centiseconds
#include "os/star_commands.h"    // star_command

namespace kvo {

uint16_t assemble(Interpreter& in, uint16_t pos);

}  // namespace kvo
