/*
 * Maps each star-command name to the handler that runs it; some names share a handler, and a
 * template adapts handlers that take only the argument's address to the signature the table
 * stores.
 */
#include "os/star_command_table.h"

#include "os/key_commands.h"
#include "os/star_directory_commands.h"
#include "os/star_file_commands.h"
#include "os/star_stream_commands.h"
#include "os/star_system_commands.h"

namespace kvo {

namespace {

// Most handlers need only their argument.
template <void (*Handler)(Interpreter&, uint16_t)>
void argument(Interpreter& in, const StarCall& call) {
  Handler(in, call.argument);
}

}  // namespace

// A name matches as soon as its last character does, so a longer name must stand before its own
// beginning: with DEL ahead of DELETE, *DELETE X would run with the argument ETE X. "SPOOL " ahead
// of SPOOLON makes SP. select SPOOL, while a bare SPOOL, with no space after it, reaches the last
// of the three.
const std::array<StarCommand, kStarCommandCount> kStarCommands = {{
    {"BYE", argument<star_bye>},
    {"CD", argument<star_chdir>},
    {"CHDIR", argument<star_chdir>},
    {"DIR", argument<star_dir>},
    {"DRIVE", argument<star_drive>},
    {"DELETE", argument<star_delete>},
    {"DEL", argument<star_delete>},
    {"EDIT", argument<star_edit>},
    {"ERASE", argument<star_delete>},
    {"ERA", argument<star_delete>},
    {"ESC", argument<star_esc>},
    {"EXEC", argument<star_exec>},
    {"EGA", argument<star_ega>},
    {"FX", argument<star_fx>},
    {"HELP", star_help},
    {"KEY", argument<star_key>},
    {"LOAD", argument<star_load>},
    {"LOCK", argument<star_lock>},
    {"MD", argument<star_mkdir>},
    {"MKDIR", argument<star_mkdir>},
    {"OPT", argument<star_opt>},
    {"QUIT", argument<star_bye>},
    {"RENAME", argument<star_rename>},
    {"REN", argument<star_rename>},
    {"RD", argument<star_rmdir>},
    {"RMDIR", argument<star_rmdir>},
    {"RUN", argument<star_run>},
    {"SAVE", argument<star_save>},
    {"SPOOL ", argument<star_spool>},
    {"SPOOLON", argument<star_spoolon>},
    {"SPOOL", argument<star_spool>},
    {"TYPE", argument<star_type>},
    {"TV", argument<star_tv>},
    {"UNLOCK", argument<star_unlock>},
}};

}  // namespace kvo
