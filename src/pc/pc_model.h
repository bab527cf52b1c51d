// The PC that stands in for DOS, the BIOS and the hardware: everything the
// interpreter takes from its platform, and what the front ends observe.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "pc/address_space.h"
#include "pc/clock.h"
#include "pc/cpu/cpu.h"
#include "pc/keyboard.h"
#include "pc/pc_bus.h"
#include "pc/video/video_adapter.h"
#include "pc/dos/dos.h"

namespace kvo {

class PcModel {
 public:
  PcModel() { cpu.use_stop_request(stop_request); }
  PcModel(const PcModel&) = delete;
  PcModel& operator=(const PcModel&) = delete;

  AddressSpace memory;
  Clock clock{memory};
  Keyboard keyboard{memory, clock};
  VideoAdapter video{memory};  // decodes 0xA0000-0xBFFFF of memory; mode 03h at start
  Dos dos;
  PcBus bus{memory, video};  // the processor's memory and I/O ports
  Cpu cpu{bus};              // runs the machine code that BASIC calls

  // Ends machine code that never returns: a signal handler, or a front end
  // that is closing, sets it; the run in progress then stops within a slice
  // and the interpreter ends (InterpreterExit). Nothing clears it, so code
  // that a stopped run would have returned to cannot start another one.
  std::atomic<bool> stop_request{false};
  // True while the processor runs on the interpreter's behalf, so that a
  // signal handler knows whether stop_request will be acted on.
  std::atomic<bool> running_machine_code{false};

  // Every byte the VDU driver shows as text, for the headless transcript.
  std::function<void(uint8_t)> screen_tap;

  // BASIC memory: the 64 KiB at segment 0x1000.
  BasicMemory basic_memory() { return BasicMemory(memory.segment_base(kBasicSegment), memory.basic_writes()); }
};

}  // namespace kvo
