/*
 * Connects files to the interpreter's character streams through handle words in its workspace,
 * where 0 means that no file is attached. Spooling drops and closes the old file before it looks
 * at the new name, so a failed open leaves spooling off. Typing a file holds its handle only for
 * the length of its own loop.
 */
#include "os/star_stream_commands.h"

#include "core/formats.h"
#include "os/channels.h"
#include "os/char_output.h"
#include "os/command_numbers.h"
#include "os/dos_errors.h"
#include "os/escape.h"
#include "os/file_workspace.h"
#include "values/print_char.h"

namespace kvo {

namespace {

constexpr uint8_t kLf = 10;

uint16_t open_existing(Interpreter& in, uint16_t text, OpenMode mode) {
  const uint16_t handle = channel_open(in, text, mode);
  if (handle == 0) raise_file_error(err::kFileNotFound);
  return handle;
}

void spool_to(Interpreter& in, uint16_t text, OpenMode mode) {
  const uint16_t old = in.mem.word(ws::kSpoolHandle);
  if (old != 0) {
    // Forgotten first, so that nothing more is copied to it while it closes.
    in.mem.set_word(ws::kSpoolHandle, 0);
    channel_close(in, old);
  }
  if (in.mem.byte(text) == kCR) return;
  const uint16_t handle = open_existing(in, text, mode);
  // Writing starts at the end of the file, which keeps the existing contents when the file was
  // opened for update.
  channel_set_ptr(in, handle, channel_ext(in, handle));
  in.mem.set_word(ws::kSpoolHandle, handle);
}

}  // namespace

void star_exec(Interpreter& in, uint16_t text) {
  if (in.mem.word(ws::kExecHandle) != 0) return;
  // The handle is stored only after the open has succeeded, so a missing file leaves the word at
  // 0.
  in.mem.set_word(ws::kExecHandle, open_existing(in, text, OpenMode::kRead));
  in.exec_after_cr = false;
}

void star_spool(Interpreter& in, uint16_t text) { spool_to(in, text, OpenMode::kCreate); }
void star_spoolon(Interpreter& in, uint16_t text) { spool_to(in, text, OpenMode::kUpdate); }

void star_type(Interpreter& in, uint16_t text) {
  const uint16_t handle = open_existing(in, text, OpenMode::kRead);
  bool after_cr = false;
  for (;;) {
    const ChannelByte b = channel_read_byte(in, handle);
    if (b.at_end) break;
    // A lone LF (a Linux line end) ends the line as CR LF does.
    if (b.value == kLf && !after_cr) print_entry(in, kCR);
    // Remembered for the next byte: CR LF passes unchanged, while "A", LF, "B" prints as "A", CR,
    // LF, "B".
    after_cr = b.value == kCR;
    print_entry(in, b.value);
    escape_poll(in);
    // Leaves the loop instead of raising here, so that the handle still reaches channel_close.
    if (escape_pending(in)) break;
  }
  // The close raises a pending Escape.
  channel_close(in, handle);
  print_newline(in);
}

void star_opt(Interpreter& in, uint16_t text) {
  in.mem.set_word(ws::kOutputStream, uint16_t(read_decimal_number(in.mem, text).value));
}

}  // namespace kvo
