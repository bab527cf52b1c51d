#include "os/channels.h"

#include <optional>
#include <string>

#include "core/errors.h"
#include "core/text_scan.h"
#include "os/channel_buffers.h"
#include "os/command_numbers.h"
#include "os/dos_errors.h"
#include "os/escape.h"
#include "os/file_name.h"
#include "os/file_workspace.h"
#include "pc/dos/dos.h"

namespace kvo {

namespace {

constexpr uint8_t kReadAccess = dos::kAccessRead | dos::kShareDenyNone;         // &40
constexpr uint8_t kUpdateAccess = dos::kAccessReadWrite | dos::kShareDenyWrite;  // &22
constexpr uint8_t kAccessBits = 0x03;

uint16_t highest_handle(const Interpreter& in) { return in.mem.word(ws::kHighestHandle); }
void set_highest_handle(Interpreter& in, uint16_t h) { in.mem.set_word(ws::kHighestHandle, h); }

[[noreturn]] void bad_channel() { raise_file_error(err::kChannel); }

void check(Interpreter& in, const DosResult& r) {
  if (!r.ok()) raise_dos_error(in, r.error);
}

// A DOS without file sharing calls the sharing bits an invalid access code;
// it is then asked for the access alone.
DosResult open_existing(Dos& dos, const std::string& name, uint8_t access) {
  DosResult r = dos.open(name, access);
  if (r.error == dos::kInvalidAccessCode) r = dos.open(name, uint8_t(access & kAccessBits));
  return r;
}

DosResult open_named(Interpreter& in, uint16_t name_text, OpenMode mode) {
  uint16_t pos = parse_file_name_with_extension(in, name_text).end;
  const std::string name = stored_file_name(in);
  Dos& dos = in.pc.dos;
  if (in.mem.byte(pos) == '=') {
    pos = uint16_t(pos + 1);
    skip_spaces(in.mem, pos);
    return open_existing(dos, name, uint8_t(read_hex_number(in.mem, pos).value));
  }
  switch (mode) {
    case OpenMode::kRead: return open_existing(dos, name, kReadAccess);
    case OpenMode::kUpdate: return open_existing(dos, name, kUpdateAccess);
    case OpenMode::kCreate: break;
  }
  return dos.create(name);
}

// The checks every close makes, then the close: the buffer first, so that
// a failing write leaves the handle open.
void close_one(Interpreter& in, uint16_t handle) {
  if (handle < dos::kFirstFileHandle) bad_channel();
  if (has_buffer(handle)) flush_buffer(in, handle);
  check(in, in.pc.dos.close(handle));
}

ChannelByte read_buffered(Interpreter& in, uint16_t handle) {
  ChannelBuffer buffer(in, handle);
  const uint8_t old = buffer.position();
  buffer.set_position(uint8_t(old + 1));
  bool refilled = false;
  if (old >= buffer.data_end()) {
    flush_buffer(in, handle);
    refill_buffer(in, handle);
    refilled = true;
  }
  const bool at_end = refilled && buffer.data_end() < kBufferDataStart;
  return ChannelByte{buffer.byte(buffer.position()), at_end};
}

void write_buffered(Interpreter& in, uint16_t handle, uint8_t byte) {
  ChannelBuffer buffer(in, handle);
  uint8_t position = uint8_t(buffer.position() + 1);
  buffer.set_position(position);
  if (position == 0) {
    // Just opened, repositioned or full: the following file bytes come in
    // so that a later read or a partial overwrite sees them.
    flush_buffer(in, handle);
    refill_buffer(in, handle);
    position = buffer.position();
  }
  buffer.set_byte(position, byte);
  buffer.set_dirty_end(position);
}

}  // namespace

uint16_t channel_open(Interpreter& in, uint16_t name_text, OpenMode mode) {
  const DosResult r = open_named(in, name_text, mode);
  if (r.error == dos::kFileNotFound) return 0;
  check(in, r);
  const uint16_t handle = uint16_t(r.value);
  if (handle > highest_handle(in)) set_highest_handle(in, handle);
  if (has_buffer(handle)) ChannelBuffer(in, handle).reset();
  return handle;
}

ChannelByte channel_read_byte(Interpreter& in, uint16_t handle) {
  if (handle == 0) bad_channel();
  if (has_buffer(handle)) return read_buffered(in, handle);
  uint8_t byte = 0;
  const DosResult r = in.pc.dos.read(handle, &byte, 1);
  check(in, r);
  if (r.value == 0) return ChannelByte{0, true};
  return ChannelByte{byte, false};
}

void channel_write_byte(Interpreter& in, uint16_t handle, uint8_t byte) {
  if (handle == 0) bad_channel();
  if (has_buffer(handle)) return write_buffered(in, handle, byte);
  const DosResult r = in.pc.dos.write(handle, &byte, 1);
  check(in, r);
  if (r.value == 0) raise_file_error(err::kDiskFull);
}

bool channel_eof(Interpreter& in, uint16_t handle) {
  const DosResult r = in.pc.dos.input_status(handle);
  check(in, r);
  if (r.value != dos::kInputAtEnd) return false;
  if (!has_buffer(handle)) return true;
  ChannelBuffer buffer(in, handle);
  return buffer.position() >= buffer.data_end();
}

uint32_t channel_ptr(Interpreter& in, uint16_t handle) {
  const DosResult r = in.pc.dos.seek(handle, 0, dos::SeekOrigin::kCurrent);
  check(in, r);
  uint32_t ptr = r.value;
  if (has_buffer(handle)) {
    ChannelBuffer buffer(in, handle);
    if (buffer.data_end() != 0) ptr += uint32_t(int32_t(buffer.position()) - int32_t(buffer.data_end()));
  }
  return ptr;
}

void channel_set_ptr(Interpreter& in, uint16_t handle, uint32_t value) {
  // No file holds 2 GiB: such a position (a negative PTR#= among them)
  // could never be written or reported.
  if (value >= 0x80000000u) raise_file_error(err::kDiskFull);
  if (has_buffer(handle)) {
    flush_buffer(in, handle);
    ChannelBuffer(in, handle).reset();
  }
  check(in, in.pc.dos.seek(handle, int32_t(value), dos::SeekOrigin::kStart));
}

void channel_settle_for_dos(Interpreter& in, uint16_t handle) {
  if (!has_buffer(handle) || !in.pc.dos.is_open(handle)) return;
  if (ChannelBuffer(in, handle).position() == kNothingBuffered) return;
  channel_set_ptr(in, handle, channel_ptr(in, handle));
}

uint32_t channel_ext(Interpreter& in, uint16_t handle) {
  Dos& dos = in.pc.dos;
  const DosResult saved = dos.seek(handle, 0, dos::SeekOrigin::kCurrent);
  check(in, saved);
  const DosResult end = dos.seek(handle, 0, dos::SeekOrigin::kEnd);
  check(in, end);
  check(in, dos.seek(handle, int32_t(saved.value), dos::SeekOrigin::kStart));
  const uint32_t ptr = channel_ptr(in, handle);
  return ptr > end.value ? ptr : end.value;
}

void channel_close(Interpreter& in, uint16_t handle) {
  if (handle == 0) {
    const uint16_t spool = in.mem.word(ws::kSpoolHandle);
    const uint16_t exec = in.mem.word(ws::kExecHandle);
    // Handles DOS never gives out cannot be open; the count still ends at 4.
    uint16_t h = highest_handle(in);
    if (h >= dos::kMaxHandles) h = dos::kMaxHandles - 1;
    // Every file is closed whatever another says; the first failure (a
    // buffer that did not reach a full disk) is then raised, so that lost
    // data is never reported as success. A file whose buffer failed is
    // closed all the same: the report of the error closes all channels
    // again and must not meet the same failure for ever.
    std::optional<BasicError> first_failure;
    for (; h >= dos::kFirstFileHandle; --h) {
      if (h == spool || h == exec || !in.pc.dos.is_open(h)) continue;
      try {
        close_one(in, h);
      } catch (const BasicError& e) {
        if (!first_failure) first_failure = e;
        in.pc.dos.close(h);
      }
    }
    set_highest_handle(in, dos::kFirstFileHandle - 1);
    if (first_failure) throw *first_failure;
  } else {
    close_one(in, handle);
  }
  // A critical error recorded during the transfers is raised now.
  escape_check(in);
}

void channel_close_quietly(Interpreter& in, uint16_t handle) {
  if (handle < dos::kFirstFileHandle) return;
  try {
    close_one(in, handle);
  } catch (const BasicError&) {
    // Closing goes on whatever one file says.
  }
}

void close_all_channels(Interpreter& in) { channel_close(in, 0); }

void close_every_handle(Interpreter& in) {
  in.mem.set_word(ws::kSpoolHandle, 0);
  in.mem.set_word(ws::kExecHandle, 0);
  for (uint16_t h = dos::kMaxHandles - 1; h >= dos::kFirstFileHandle; --h)
    if (in.pc.dos.is_open(h)) channel_close_quietly(in, h);
  set_highest_handle(in, dos::kFirstFileHandle - 1);
}

void reset_channels(Interpreter& in) {
  in.mem.set_word(ws::kBufferPoolSegment, kChannelBufferSegment);
  set_highest_handle(in, 0);
}

}  // namespace kvo
