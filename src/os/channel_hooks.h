// What the keyboard and output paths need from the file channels and the
// sound queue: byte access to DOS handles (the *EXEC file, the *OPT stream
// and the *SPOOL file) and the sound-queue flush of *FX 15 and Escape.
//
// These are narrow seams for the subsystems that own them. Until the
// buffered channel layer exists, the handles are reached unbuffered
// through the DOS model.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "pc/dos/dos_types.h"

namespace kvo {

// The channel byte-write: one byte to a DOS handle. DOS failures are raised
// as BASIC errors, and a write that takes nothing is "Disk full".
void write_to_dos_handle(Interpreter& in, uint16_t handle, uint8_t byte);
// For callers that must tidy up before the error: whether a one-byte DOS
// write went out, and the error of one that did not.
bool byte_went_out(const DosResult& r);
[[noreturn]] void raise_write_failure(Interpreter& in, const DosResult& r);
// The channel byte-read: one byte from a DOS handle; a byte past the end
// reads as 0. DOS failures are raised as BASIC errors.
uint8_t read_from_dos_handle(Interpreter& in, uint16_t handle);
// The end-of-file test: true when the handle's position is at its end.
bool dos_handle_at_end(Interpreter& in, uint16_t handle);
// Closes a file handle (5 and up), ignoring failures.
void close_dos_handle(Interpreter& in, uint16_t handle);
// DOS function 0Dh: writes every open file's data out.
void flush_disk_buffers(Interpreter& in);

// Empties the sound queue (the read pointer takes the write pointer's
// value) and switches the speaker off.
void flush_sound_queue(Interpreter& in);

}  // namespace kvo
