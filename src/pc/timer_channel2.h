// Channel 2 of the programmable interval timer (an 8253/8254), the one
// that drives the loudspeaker. Channels 0 and 1 belong to the BIOS clock
// and memory refresh; their control words are accepted and ignored.
//
// Port 43h takes control words: bits 7-6 select the channel (2 here),
// bits 5-4 the access (1 low byte, 2 high byte, 3 low then high; 0
// latches the count for reading), bits 3-1 the mode. Port 42h reads and
// writes the count in the chosen access order. The count takes effect
// when its last byte is written; a count of 0 stands for 65,536.
#pragma once

#include <cstdint>

namespace kvo {

class TimerChannel2 {
 public:
  static constexpr uint16_t kControlPort = 0x43;
  static constexpr uint16_t kDataPort = 0x42;
  // The timer's input clock, in Hz, as the tone rule of the pitch table uses it.
  static constexpr uint32_t kInputHz = 1'193'180;

  void write_control(uint8_t value);
  // One byte of the count; true when it completed a new count.
  bool write_data(uint8_t value);
  // The count as last loaded (or latched), in the access order.
  uint8_t read_data();

  // The reload value in input clocks: 1 to 65,536.
  uint32_t divisor() const { return count_ == 0 ? 0x10000u : count_; }
  uint8_t mode() const { return mode_; }
  // Modes 3 and 7: a square wave of 1,193,180 / divisor Hz.
  bool square_wave() const { return (mode_ & 3) == 3; }

 private:
  enum class Access : uint8_t { kLow = 1, kHigh = 2, kLowHigh = 3 };

  Access access_ = Access::kLowHigh;
  uint8_t mode_ = 3;
  uint16_t count_ = 0;
  uint8_t pending_low_ = 0;
  bool expect_high_ = false;  // low/high access: the next write is the high byte
  bool read_high_ = false;    // low/high access: the next read is the high byte
  bool latched_ = false;
  uint16_t latch_ = 0;
};

}  // namespace kvo
