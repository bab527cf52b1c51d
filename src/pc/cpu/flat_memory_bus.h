// A bus that is nothing but 1 MiB of RAM and unconnected ports: the fake
// machine around the core in its tests and benchmarks.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/cpu/bus.h"

namespace kvo {

class FlatMemoryBus : public Bus {
 public:
  static constexpr uint32_t kSize = 0x100000;

  // direct: whether the core may access the array itself (the fast path) or
  // must make every access through read8/write8.
  explicit FlatMemoryBus(bool direct = true) : ram_(new uint8_t[kSize]()), direct_(direct) {}

  uint8_t read8(uint32_t linear) override { return ram_[linear & (kSize - 1)]; }
  void write8(uint32_t linear, uint8_t value) override { ram_[linear & (kSize - 1)] = value; }
  DirectMemory direct_memory() override {
    return direct_ ? DirectMemory{ram_.get(), 0, 0} : DirectMemory{};
  }
  void idle() override {}

  uint8_t* ram() { return ram_.get(); }

 private:
  std::unique_ptr<uint8_t[]> ram_;
  bool direct_;
};

}  // namespace kvo
