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
#include "pc/speaker.h"
#include "pc/teletype.h"
#include "pc/timer_channel2.h"
#include "pc/video/video_adapter.h"
#include "pc/dos/dos.h"

namespace kvo {

// A flag that another thread or a signal handler sets and the interpreter
// looks at: setting it also raises the clock's attention, so that the
// statement poll's quiet path ends at the next statement. Reads as the
// std::atomic<bool> it holds.
class StopFlag {
 public:
  StopFlag() = default;
  StopFlag(const StopFlag&) = delete;
  StopFlag& operator=(const StopFlag&) = delete;

  void use_attention(Attention& attention) { attention_ = &attention; }
  std::atomic<bool>& flag() { return flag_; }

  bool load(std::memory_order order = std::memory_order_seq_cst) const { return flag_.load(order); }
  operator bool() const { return flag_.load(); }
  void store(bool set) {
    flag_.store(set);
    if (set) raise();
  }
  StopFlag& operator=(bool set) {
    store(set);
    return *this;
  }
  bool exchange(bool set) {
    const bool was = flag_.exchange(set);
    if (set) raise();
    return was;
  }

 private:
  void raise() {
    if (attention_ != nullptr) attention_->raise();
  }

  std::atomic<bool> flag_{false};
  Attention* attention_ = nullptr;
};

class PcModel {
 public:
  PcModel() {
    cpu.use_stop_request(stop_request.flag());
    stop_request.use_attention(clock.attention());
    dos.use_attention(clock.attention());
    clock.set_tick_handler([this] { on_timer_tick(); });
  }
  PcModel(const PcModel&) = delete;
  PcModel& operator=(const PcModel&) = delete;

  AddressSpace memory;
  Clock clock{memory};
  Keyboard keyboard{memory, clock};
  VideoAdapter video{memory};  // decodes 0xA0000-0xBFFFF of memory; mode 03h at start
  Dos dos;
  TimerChannel2 timer;             // channel 2: the loudspeaker's tone
  Speaker speaker{clock, timer};  // port 61h and the sound it makes
  PcBus bus{memory, video, timer, speaker};  // the processor's memory and I/O ports
  Cpu cpu{bus};              // runs the machine code that BASIC calls

  // Ends machine code that never returns, and a program that never waits:
  // a signal handler, or a front end that is closing, sets it; the run in
  // progress then stops within a slice, a program at its next statement,
  // and the interpreter ends (InterpreterExit). Nothing clears it, so code
  // that a stopped run would have returned to cannot start another one.
  StopFlag stop_request;
  // True while the processor runs on the interpreter's behalf. (A stop
  // request is acted on either way: BASIC looks at it at every poll.)
  std::atomic<bool> running_machine_code{false};

  // Interrupt 1Ch, the user timer tick: what the interpreter installs there
  // (its sound queue player) runs on every tick, on the interpreter's
  // thread, after the speaker has been brought up to the tick.
  std::function<void()> user_tick_handler;
  // Then the interrupt 1Ch vector itself, for machine code that hooked it
  // (the interpreter's interrupt services install this).
  std::function<void()> tick_interrupt;

  // Set together with stop_request by a front end whose user pressed the
  // key that stops runaway machine code: the run then ends with the
  // Escape error instead of ending the interpreter (the one taking the
  // stop clears both).
  std::atomic<bool> escape_stop{false};

  // Called on the interpreter's thread during long work (every slice of
  // machine code, every Escape poll of LIST, *TYPE, *DIR and the like), so
  // that a front end can keep its picture of the screen current.
  std::function<void()> display_refresh;

  // Every byte the VDU driver shows as text, for the headless transcript.
  Teletype teletype;

  // BASIC memory: the 64 KiB at segment 0x1000.
  BasicMemory basic_memory() { return BasicMemory(memory.segment_base(kBasicSegment), memory.basic_writes()); }

 private:
  void on_timer_tick() {
    speaker.tick();
    if (user_tick_handler) user_tick_handler();
    if (tick_interrupt) tick_interrupt();
  }
};

}  // namespace kvo
