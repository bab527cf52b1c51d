#include "os/star_command_table.h"

#include "os/dos_errors.h"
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

// *KEY, *FX, *ESC and *EGA belong to the keyboard, whose handlers are not
// part of this build yet.
void keyboard_command(Interpreter&, uint16_t) { raise_file_error(err::kBadCommand); }

}  // namespace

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
    {"ESC", argument<keyboard_command>},
    {"EXEC", argument<star_exec>},
    {"EGA", argument<keyboard_command>},
    {"FX", argument<keyboard_command>},
    {"HELP", star_help},
    {"KEY", argument<keyboard_command>},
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
