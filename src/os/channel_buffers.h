// The 256-byte buffers of DOS handles 5 to 16, in the channel-buffer pool
// outside BASIC memory (the segment named by buffer_pool_segment; handle h
// owns the bytes at h * 256, so the pool's first &500 bytes are unused).
//
// A buffer starts with a four-byte header, offsets within the buffer:
//   0 position   the last byte read or written; &FF: nothing buffered
//   1 data end   the last valid byte read from the file (bytes read + 3); 0: nothing read
//   2 dirty end  the last byte written into the buffer; 0: nothing to write back
//   3 spare
// and holds file bytes at offsets 4 to 255. Once data has been read, the
// DOS position is the file position after the byte at data end.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

constexpr uint16_t kFirstBufferedHandle = 5;
constexpr uint16_t kLastBufferedHandle = 16;
constexpr uint8_t kBufferDataStart = 4;
constexpr uint32_t kBufferDataSize = 252;
constexpr uint8_t kNothingBuffered = 0xFF;

constexpr bool has_buffer(uint16_t handle) {
  return handle >= kFirstBufferedHandle && handle <= kLastBufferedHandle;
}

// One handle's buffer, reached through the PC's address space (the pool
// segment is read from the workspace at each construction).
class ChannelBuffer {
 public:
  ChannelBuffer(Interpreter& in, uint16_t handle);

  uint8_t position() const { return byte(0); }
  uint8_t data_end() const { return byte(1); }
  uint8_t dirty_end() const { return byte(2); }
  void set_position(uint8_t v) { set_byte(0, v); }
  void set_data_end(uint8_t v) { set_byte(1, v); }
  void set_dirty_end(uint8_t v) { set_byte(2, v); }

  uint8_t byte(uint8_t offset) const;
  void set_byte(uint8_t offset, uint8_t value);

  // The header of a buffer that holds nothing: position &FF, both ends 0.
  void reset();

 private:
  AddressSpace& memory_;
  uint16_t segment_;
  uint16_t base_;
};

// Reads the next file bytes into the buffer: position 4, data end = bytes
// read + 3, dirty end 0, and a 0 at offset 4 if nothing was read.
void refill_buffer(Interpreter& in, uint16_t handle);
// Writes the bytes from offset 4 to dirty end back where they came from and
// leaves the DOS position after the data read. Both ends become 0, also
// when it fails ("Disk full" for a short write, else the DOS error).
void flush_buffer(Interpreter& in, uint16_t handle);

}  // namespace kvo
