// The core's bus over the PC's AddressSpace: plain RAM is accessed directly,
// the display-memory window goes through the address decoder (the video
// adapter). Ports are left to a subclass: unconnected ones read as 0xFF.
#pragma once

#include "pc/address_space.h"
#include "pc/cpu/bus.h"

namespace kvo {

class AddressSpaceBus : public Bus {
 public:
  explicit AddressSpaceBus(AddressSpace& memory) : memory_(memory) {}

  uint8_t read8(uint32_t linear) override { return memory_.read8(linear); }
  void write8(uint32_t linear, uint8_t value) override { memory_.write8(linear, value); }
  DirectMemory direct_memory() override {
    return DirectMemory{memory_.ram(), kDisplayMemoryStart, kDisplayMemoryEnd, &memory_.basic_writes(),
                        uint32_t(kBasicSegment) << 4};
  }

  AddressSpace& memory() { return memory_; }

 private:
  AddressSpace& memory_;
};

}  // namespace kvo
