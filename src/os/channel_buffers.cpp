/*
 * Moves file bytes between DOS and a handle's buffer, in blocks of up to 252. A refill overwrites
 * the buffer without looking at its dirty bytes, so callers flush first. Both work from the
 * header's two ends, and any failed transfer clears these before the error is raised.
 */
#include "os/channel_buffers.h"

#include <array>

#include "os/dos_errors.h"
#include "os/file_workspace.h"

namespace kvo {

namespace {

// The failure of a transfer loses the buffer's contents, as the buffer no
// longer says where its bytes belong.
[[noreturn]] void fail(Interpreter& in, ChannelBuffer& buffer, uint16_t dos_code) {
  buffer.set_data_end(0);
  buffer.set_dirty_end(0);
  // Code 0 is no DOS error: flush_buffer passes it for a short write.
  if (dos_code == 0) raise_file_error(err::kDiskFull);
  raise_dos_error(in, dos_code);
}

}  // namespace

ChannelBuffer::ChannelBuffer(Interpreter& in, uint16_t handle)
    : memory_(in.pc.memory),
      segment_(in.mem.word(ws::kBufferPoolSegment)),
      base_(uint16_t(handle << 8)) {}

uint8_t ChannelBuffer::byte(uint8_t offset) const {
  return memory_.read8(linear_address(segment_, uint16_t(base_ + offset)));
}

void ChannelBuffer::set_byte(uint8_t offset, uint8_t value) {
  memory_.write8(linear_address(segment_, uint16_t(base_ + offset)), value);
}

void ChannelBuffer::reset() {
  set_position(kNothingBuffered);
  set_data_end(0);
  set_dirty_end(0);
}

void refill_buffer(Interpreter& in, uint16_t handle) {
  ChannelBuffer buffer(in, handle);
  // Stored before the read, so that an empty read leaves a 0 to be fetched.
  buffer.set_byte(kBufferDataStart, 0);
  std::array<uint8_t, kBufferDataSize> bytes;
  const DosResult read = in.pc.dos.read(handle, bytes.data(), kBufferDataSize);
  if (!read.ok()) fail(in, buffer, read.error);
  const uint32_t count = read.value < kBufferDataSize ? read.value : kBufferDataSize;
  for (uint32_t i = 0; i < count; ++i) buffer.set_byte(uint8_t(kBufferDataStart + i), bytes[i]);
  buffer.set_position(kBufferDataStart);
  // 252 bytes give 255, the last offset; none give 3, which is below the data start and so marks
  // the end of the file.
  buffer.set_data_end(uint8_t(count + kBufferDataStart - 1));
  buffer.set_dirty_end(0);
}

void flush_buffer(Interpreter& in, uint16_t handle) {
  ChannelBuffer buffer(in, handle);
  const uint8_t dirty_end = buffer.dirty_end();
  if (dirty_end < kBufferDataStart) return;
  const uint8_t data_end = buffer.data_end();
  Dos& dos = in.pc.dos;
  if (data_end >= kBufferDataStart) {
    // With 10 bytes read (data end 13) and dirty end 6, this goes back 10, the write covers 3 and
    // the seek ahead skips 7: the DOS position ends where it began.
    const DosResult back = dos.seek(handle, -int32_t(data_end - (kBufferDataStart - 1)), dos::SeekOrigin::kCurrent);
    if (!back.ok()) fail(in, buffer, back.error);
  }
  const uint32_t count = uint32_t(dirty_end - (kBufferDataStart - 1));
  std::array<uint8_t, kBufferDataSize> bytes;
  for (uint32_t i = 0; i < count; ++i) bytes[i] = buffer.byte(uint8_t(kBufferDataStart + i));
  const DosResult written = dos.write(handle, bytes.data(), count);
  if (!written.ok()) fail(in, buffer, written.error);
  if (written.value < count) fail(in, buffer, 0);
  if (data_end > dirty_end) {
    const DosResult ahead = dos.seek(handle, int32_t(data_end - dirty_end), dos::SeekOrigin::kCurrent);
    if (!ahead.ok()) fail(in, buffer, ahead.error);
  }
  buffer.set_data_end(0);
  buffer.set_dirty_end(0);
}

}  // namespace kvo
