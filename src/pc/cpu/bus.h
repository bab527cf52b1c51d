// The narrow interface through which the 8086 core reaches the machine:
// memory on the 1 MiB address space, I/O ports, and the interrupt line.
//
// Memory is byte-addressed by 20-bit linear addresses; the core has already
// wrapped them at 0xFFFFF. Word accesses are made as two byte accesses when
// they straddle the top of memory or a decoded window, so a bus only ever
// sees linear addresses inside the space.
//
// For speed a bus may offer its RAM for direct access (direct_memory()):
// the core then reads and writes that array itself, calling read8/write8
// only for the one window of addresses that a device decodes (display
// memory on a PC). A bus that offers nothing gets every access as a call.
#pragma once

#include <cstdint>

#include "pc/write_tracker.h"

namespace kvo {

struct DirectMemory {
  uint8_t* ram = nullptr;       // 1 MiB, or nullptr for "no direct access"
  uint32_t device_start = 0;    // [device_start, device_end) goes through the bus
  uint32_t device_end = 0;
  // Direct writes into the 64 KiB at tracked_start are noted here (BASIC
  // memory on a PC), so that the interpreter's caches see machine code's
  // writes; nullptr when nothing is tracked.
  WriteTracker* tracker = nullptr;
  uint32_t tracked_start = 0;
};

class Bus {
 public:
  virtual ~Bus() = default;

  virtual uint8_t read8(uint32_t linear) = 0;
  virtual void write8(uint32_t linear, uint8_t value) = 0;

  // Ports: an unconnected port reads as all ones, as on a PC bus.
  virtual uint8_t in8(uint16_t /*port*/) { return 0xFF; }
  virtual void out8(uint16_t /*port*/, uint8_t /*value*/) {}
  virtual uint16_t in16(uint16_t port) {
    return uint16_t(in8(port) | (in8(uint16_t(port + 1)) << 8));
  }
  virtual void out16(uint16_t port, uint16_t value) {
    out8(port, uint8_t(value));
    out8(uint16_t(port + 1), uint8_t(value >> 8));
  }

  // The interrupt line (INTR), sampled between instructions while IF is set.
  // Returns true and the vector number when a device requests an interrupt;
  // the request counts as acknowledged.
  virtual bool acknowledge_interrupt(uint8_t& /*vector*/) { return false; }

  // Called while the processor waits (HLT, or a jump to itself) before it
  // samples the interrupt line and the stop request again. A real-time
  // machine sleeps briefly here; a virtual clock advances time.
  virtual void idle();

  // RAM the core may access directly; see the note above.
  virtual DirectMemory direct_memory() { return {}; }
};

}  // namespace kvo
