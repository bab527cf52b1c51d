// The PC that stands in for DOS, the BIOS and the hardware: everything the
// interpreter takes from its platform, and what the front ends observe.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/address_space.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/video/video_adapter.h"

namespace kvo {

class PcModel {
 public:
  PcModel() = default;
  PcModel(const PcModel&) = delete;
  PcModel& operator=(const PcModel&) = delete;

  AddressSpace memory;
  Clock clock{memory};
  Keyboard keyboard{memory, clock};
  VideoAdapter video{memory};  // decodes 0xA0000-0xBFFFF of memory; mode 03h at start

  // Every byte the VDU driver shows as text, for the headless transcript.
  std::function<void(uint8_t)> screen_tap;

  // BASIC memory: the 64 KiB at segment 0x1000.
  BasicMemory basic_memory() { return BasicMemory(memory.segment_base(kBasicSegment)); }
};

}  // namespace kvo
