/*
 * Decodes control words and count bytes into a reload value and serves reads of it. write_control
 * picks the access order that write_data and read_data follow, and restarts both at the low byte,
 * so a new access mode abandons a half-written count.
 */
#include "pc/timer_channel2.h"

namespace kvo {

namespace {
constexpr uint8_t kChannelMask = 0xC0;
constexpr uint8_t kChannel2 = 0x80;
constexpr uint8_t kAccessShift = 4;
}  // namespace

void TimerChannel2::write_control(uint8_t value) {
  if ((value & kChannelMask) != kChannel2) return;
  const uint8_t access = (value >> kAccessShift) & 3;
  // Returns before the mode, the access order or a half-written count is touched; only reading
  // starts afresh.
  if (access == 0) {  // counter latch command
    latched_ = true;
    latch_ = count_;
    read_high_ = false;
    return;
  }
  access_ = Access(access);
  mode_ = (value >> 1) & 7;
  expect_high_ = false;
  read_high_ = false;
  latched_ = false;
}

bool TimerChannel2::write_data(uint8_t value) {
  switch (access_) {
    case Access::kLow:
      count_ = value;
      return true;
    case Access::kHigh:
      count_ = uint16_t(value << 8);
      return true;
    case Access::kLowHigh:
      // The low byte waits here while count_ keeps its old value: A9h then 04h loads 04A9h, or
      // 1193, about 1000 Hz.
      if (!expect_high_) {
        pending_low_ = value;
        expect_high_ = true;
        return false;
      }
      expect_high_ = false;
      count_ = uint16_t(value << 8 | pending_low_);
      return true;
  }
  return false;
}

// The model keeps no running count: a read gives the reload value, which
// is what programs that read back what they wrote expect.
uint8_t TimerChannel2::read_data() {
  const uint16_t value = latched_ ? latch_ : count_;
  uint8_t byte;
  switch (access_) {
    case Access::kLow: byte = uint8_t(value); latched_ = false; break;
    case Access::kHigh: byte = uint8_t(value >> 8); latched_ = false; break;
    default:
      byte = read_high_ ? uint8_t(value >> 8) : uint8_t(value);
      // The latch holds until the high byte is read, so both halves come from one count.
      if (read_high_) latched_ = false;
      read_high_ = !read_high_;
      break;
  }
  return byte;
}

}  // namespace kvo
