// File channels: a channel number is the DOS handle itself. Handles 1 to 4
// are the standard devices (every byte a DOS transfer of its own), files
// from 5 on; handles 5 to 16 go through their 256-byte buffers
// (channel_buffers.h). Failures are raised as BASIC errors.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

enum class OpenMode : uint8_t {
  kRead = 0,    // OPENIN: an existing file, read only (deny none)
  kCreate = 1,  // OPENOUT: created, or emptied if it exists; read and write
  kUpdate = 2,  // OPENUP: an existing file, read and write (deny write)
};

// Opens the file named at text position name_text (default extension). A
// name followed by "=" and a hexadecimal number opens an existing file with
// that access-and-sharing byte, whatever the mode. 0 when the file does not
// exist (an open, not a create).
uint16_t channel_open(Interpreter& in, uint16_t name_text, OpenMode mode);

struct ChannelByte {
  uint8_t value;
  bool at_end;  // nothing was left to read (value is then 0)
};

// Channel 0 is "Channel" for both.
ChannelByte channel_read_byte(Interpreter& in, uint16_t handle);
void channel_write_byte(Interpreter& in, uint16_t handle, uint8_t byte);

// At the end of the file, counting bytes still buffered.
bool channel_eof(Interpreter& in, uint16_t handle);
// The position of the next byte read or written.
uint32_t channel_ptr(Interpreter& in, uint16_t handle);
void channel_set_ptr(Interpreter& in, uint16_t handle, uint32_t value);
// The length, counting bytes written beyond the old end.
uint32_t channel_ext(Interpreter& in, uint16_t handle);
// Before a transfer straight through DOS (machine code's INT 21h) on a
// buffered handle: its written bytes go back, its buffer is emptied and the
// DOS position becomes the channel's, so that the transfer lands where
// BASIC's next byte would and BASIC then sees what it did.
void channel_settle_for_dos(Interpreter& in, uint16_t handle);

// Writes back the buffer and closes. Handle 0 is every handle from
// highest_handle down to 5 except the *SPOOL and *EXEC files, ignoring
// their errors until all are closed, then raising the first (CLOSE#0);
// handles 1 to 4 are "Channel". A critical error recorded meanwhile is
// raised at the end.
void channel_close(Interpreter& in, uint16_t handle);

// Closes one file handle (5 and up; others are left alone) as channel_close
// does, ignoring its errors and without looking for Escape: for the paths
// that are already leaving (Escape, the end of an *EXEC file).
void channel_close_quietly(Interpreter& in, uint16_t handle);

// CLOSE#0: the end of a program and an untrapped error at a program line.
void close_all_channels(Interpreter& in);
// *BYE and leaving the interpreter: every open file handle, the *SPOOL and
// *EXEC files included, ignoring errors.
void close_every_handle(Interpreter& in);

// Start-up: the pool segment in the workspace, nothing open.
void reset_channels(Interpreter& in);

}  // namespace kvo
