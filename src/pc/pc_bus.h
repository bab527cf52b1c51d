// The 8086 core's view of the PC: the address space (display memory through
// the video adapter) and the I/O ports that the model has devices behind.
//
// Ports: the video adapter's own (see VideoAdapter::decodes_port), and the
// game port 201h with no joystick attached (buttons released, the axis
// one-shots already timed out), timer channel 2 (42h, and its control
// words on 43h) and the speaker control port 61h. Every other port reads as 0xFF and ignores
// writes, as an empty PC bus does.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/cpu/address_space_bus.h"
#include "pc/speaker.h"
#include "pc/timer_channel2.h"
#include "pc/video/video_adapter.h"

namespace kvo {

constexpr uint16_t kGamePort = 0x201;
// No joystick is plugged in: the buttons (bits 4-7) read 1, released, and
// the axis one-shots (bits 0-3), with no resistance to time them, never run
// out and read 1 too.
constexpr uint8_t kGamePortIdle = 0xFF;

class PcBus : public AddressSpaceBus {
 public:
  PcBus(AddressSpace& memory, VideoAdapter& video, TimerChannel2& timer, Speaker& speaker)
      : AddressSpaceBus(memory), video_(video), timer_(timer), speaker_(speaker) {}

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

  // The interrupt line: a request the processor takes at the next
  // instruction boundary with IF set (the timer tick reaching machine code
  // that is running). Requests made before it is taken are one, as with
  // the PC's interrupt controller.
  void request_interrupt(uint8_t vector) {
    requested_vector_ = vector;
    interrupt_requested_ = true;
  }
  bool acknowledge_interrupt(uint8_t& vector) override {
    if (!interrupt_requested_) return false;
    interrupt_requested_ = false;
    vector = requested_vector_;
    return true;
  }

 private:
  bool interrupt_requested_ = false;
  uint8_t requested_vector_ = 0;
  VideoAdapter& video_;
  TimerChannel2& timer_;
  Speaker& speaker_;
};

}  // namespace kvo
