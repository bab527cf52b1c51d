// Small machine-code programs run through the core as the interpreter runs
// CALL: a far call with registers in, a far return ending the run, native
// routines reached from machine code, and the ways a run can end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <thread>
#include <vector>

#include "pc/address_space.h"
#include "pc/cpu/address_space_bus.h"
#include "pc/cpu/cpu.h"
#include "pc/cpu/flat_memory_bus.h"

namespace kvo {
namespace {

constexpr uint16_t kCode = 0x1000;   // code and data segment of the programs
constexpr uint16_t kStack = 0x3000;  // SS; SP starts at 0xFFFE

class CpuPrograms : public ::testing::Test {
 protected:
  CpuPrograms() : cpu(bus) {}

  void poke(uint16_t segment, uint16_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bus.ram()[linear_address(segment, offset++)] = b;
  }
  uint8_t peek(uint16_t segment, uint16_t offset) { return bus.ram()[linear_address(segment, offset)]; }
  void set_vector(uint8_t n, uint16_t segment, uint16_t offset) {
    poke(0, uint16_t(n * 4), {uint8_t(offset), uint8_t(offset >> 8), uint8_t(segment), uint8_t(segment >> 8)});
  }
  Registers entry(uint16_t ip) {
    Registers r;
    r.cs = r.ds = r.es = kCode;
    r.ss = kStack;
    r.sp = 0xFFFE;
    r.ip = ip;
    r.flags = flag::kIF;
    return r;
  }

  FlatMemoryBus bus;
  Cpu cpu;
};

TEST_F(CpuPrograms, LoopSumsMemory) {
  poke(kCode, 0x100, {
      0xBE, 0x00, 0x02,  // MOV SI,0200
      0xB9, 0x0A, 0x00,  // MOV CX,10
      0x31, 0xC0,        // XOR AX,AX
      0x02, 0x04,        // L: ADD AL,[SI]
      0x80, 0xD4, 0x00,  // ADC AH,0
      0x46,              // INC SI
      0xE2, 0xF8,        // LOOP L
      0xCB,              // RETF
  });
  for (int i = 0; i < 10; ++i) poke(kCode, uint16_t(0x200 + i), {uint8_t(200 + i)});
  Registers r = entry(0x100);
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.ax, 2045);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.si, 0x20A);
  // The far return consumed the return address the call pushed.
  EXPECT_EQ(r.sp, 0xFFFE);
  EXPECT_EQ(r.cs, kNativeRoutineSegment);
  EXPECT_EQ(r.ip, kReturnTrapOffset);
}

// REP MOVSB forwards, backwards (DF set, the overlapping move that needs
// it) and across the top of a segment, where SI and DI wrap to 0.
TEST_F(CpuPrograms, RepMovsbCopiesStrings) {
  struct Case {
    const char* what;
    uint16_t si, di, count;
    bool backwards;
  };
  const Case cases[] = {
      {"forwards", 0x0300, 0x0400, 12, false},
      {"backwards, overlapping upwards", 0x050B, 0x050F, 12, true},
      {"wrapping at the segment's end", 0xFFFA, 0x0600, 12, false},
  };
  const char text[] = "HELLO, WORLD";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(bus.ram() + linear_address(kCode, 0), 0, 0x10000);
    poke(kCode, 0x100, {0xF3, 0xA4, 0xCB});  // REP MOVSB; RETF
    const uint16_t first = c.backwards ? uint16_t(c.si - c.count + 1) : c.si;
    for (uint16_t i = 0; i < c.count; ++i) poke(kCode, uint16_t(first + i), {uint8_t(text[i])});
    Registers r = entry(0x100);
    r.si = c.si;
    r.di = c.di;
    r.cx = c.count;
    if (c.backwards) r.flags |= flag::kDF;
    ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
    const uint16_t dest = c.backwards ? uint16_t(c.di - c.count + 1) : c.di;
    for (uint16_t i = 0; i < c.count; ++i) EXPECT_EQ(peek(kCode, uint16_t(dest + i)), uint8_t(text[i])) << i;
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.si, uint16_t(c.backwards ? c.si - c.count : c.si + c.count));
    EXPECT_EQ(r.di, uint16_t(c.backwards ? c.di - c.count : c.di + c.count));
  }
}

TEST_F(CpuPrograms, FarCallReachesNativeRoutineAndReturns) {
  Registers seen;
  cpu.register_native(0x0100, NativeReturn::kFar, [&](Cpu& c) {
    seen = c.registers();
    c.reg(kAX) = uint16_t(c.reg(kAX) * 2);
    c.set_reg8(kBH, 0x5A);
  });
  poke(kCode, 0x100, {
      0xB8, 0x15, 0x00,              // MOV AX,0015
      0x9A, 0x00, 0x01, 0x00, 0xF0,  // CALL F000:0100
      0x05, 0x01, 0x00,              // ADD AX,1
      0xCB,                          // RETF
  });
  Registers r = entry(0x100);
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(seen.ax, 0x15);
  EXPECT_EQ(seen.cs, kNativeRoutineSegment);
  EXPECT_EQ(seen.sp, 0xFFFE - 8);  // our return address and the CALL's
  EXPECT_EQ(r.ax, 0x2B);
  EXPECT_EQ(r.bx >> 8, 0x5A);
  EXPECT_EQ(r.sp, 0xFFFE);
}

// An interrupt-return routine keeps the status flags it sets (as a BIOS
// service returns CF) and restores the caller's IF from the stack.
TEST_F(CpuPrograms, InterruptServiceReturnsStatusFlags) {
  bool if_inside = true;
  cpu.register_native(0x0200, NativeReturn::kInterrupt, [&](Cpu& c) {
    if_inside = c.flag_set(flag::kIF);
    c.set_flag(flag::kCF, true);
    c.reg(kDX) = 0x1234;
  });
  set_vector(0x60, kNativeRoutineSegment, 0x0200);
  poke(kCode, 0x100, {0xF8, 0xCD, 0x60, 0xCB});  // CLC; INT 60h; RETF
  Registers r = entry(0x100);
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_FALSE(if_inside);
  EXPECT_TRUE(r.flags & flag::kCF);
  EXPECT_TRUE(r.flags & flag::kIF);
  EXPECT_EQ(r.dx, 0x1234);
}

// The 8086 pushes the address after DIV, so the handler's IRET continues
// with the next instruction; the dividend is left alone.
TEST_F(CpuPrograms, DivideByZeroReachesInterruptZero) {
  set_vector(0, kCode, 0x0400);
  poke(kCode, 0x400, {0xBB, 0xAD, 0xDE, 0xCF});  // MOV BX,DEAD; IRET
  poke(kCode, 0x100, {
      0xB8, 0x64, 0x00,  // MOV AX,100
      0xB1, 0x00,        // MOV CL,0
      0xF6, 0xF1,        // DIV CL
      0xBA, 0x01, 0x00,  // MOV DX,1
      0xCB,              // RETF
  });
  Registers r = entry(0x100);
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.bx, 0xDEAD);
  EXPECT_EQ(r.dx, 1);
  EXPECT_EQ(r.ax, 100);
  EXPECT_EQ(r.sp, 0xFFFE);
}

// AAM 0 divides by zero too.
TEST_F(CpuPrograms, AamZeroIsDivideError) {
  set_vector(0, kCode, 0x0400);
  poke(kCode, 0x400, {0x43, 0xCF});              // INC BX; IRET
  poke(kCode, 0x100, {0xD4, 0x00, 0xD4, 0x0A, 0xCB});  // AAM 0; AAM 10; RETF
  Registers r = entry(0x100);
  r.ax = 0x0025;
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.ax, 0x0307);
}

TEST_F(CpuPrograms, NativeRoutineCanRunMachineCodeItself) {
  // A native routine (like a vector default) calling back into machine code.
  poke(kCode, 0x300, {0x40, 0xCB});  // INC AX; RETF
  cpu.register_native(0x0100, NativeReturn::kFar, [&](Cpu& c) {
    Registers outer = c.registers();
    Registers inner = outer;
    inner.cs = kCode;
    inner.ip = 0x300;
    ASSERT_EQ(c.call_far(inner), RunStatus::kReturned);
    outer.ax = uint16_t(inner.ax + 0x100);
    c.set_registers(outer);
  });
  poke(kCode, 0x100, {0x9A, 0x00, 0x01, 0x00, 0xF0, 0xCB});  // CALL F000:0100; RETF
  Registers r = entry(0x100);
  r.ax = 1;
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.ax, 0x102);
  EXPECT_EQ(r.sp, 0xFFFE);
}

TEST_F(CpuPrograms, ExceptionFromNativeRoutinePassesOutAndCoreStaysUsable) {
  cpu.register_native(0x0100, NativeReturn::kFar, [](Cpu&) { throw std::runtime_error("raised"); });
  poke(kCode, 0x100, {0x9A, 0x00, 0x01, 0x00, 0xF0, 0xCB});
  poke(kCode, 0x200, {0x40, 0xCB});
  Registers r = entry(0x100);
  EXPECT_THROW(cpu.call_far(r), std::runtime_error);
  Registers again = entry(0x200);
  EXPECT_EQ(cpu.call_far(again), RunStatus::kReturned);
  EXPECT_EQ(again.ax, 1);
}

// A run ends when asked: in a busy loop, in a jump to itself, and in HLT
// with interrupts off, none of which would end otherwise.
TEST_F(CpuPrograms, StopRequestEndsRunsThatNeverReturn) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
  };
  const Case cases[] = {
      {"busy loop", {0x40, 0xEB, 0xFD}},  // L: INC AX; JMP L
      {"jump to itself", {0xEB, 0xFE}},
      {"HLT with interrupts off", {0xFA, 0xF4, 0xEB, 0xFD}},  // CLI; L: HLT; JMP L
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.code.size(); ++i) poke(kCode, uint16_t(0x100 + i), {c.code[i]});
    cpu.stop_request() = false;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      cpu.stop_request() = true;
    });
    Registers r = entry(0x100);
    EXPECT_EQ(cpu.call_far(r), RunStatus::kStopped);
    stopper.join();
  }
  cpu.stop_request() = false;
}

// The slice hook keeps coming while code never returns (busy, jumping to
// itself, halted), so the owner can poll; a hook that asks for a stop ends
// the run. Short runs that return within a slice never call it.
TEST_F(CpuPrograms, SliceHookRunsDuringLongRunsOnly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    bool returns;
  };
  const Case cases[] = {
      {"short routine", {0x40, 0x40, 0xCB}, true},  // INC AX; INC AX; RETF
      {"busy loop", {0x40, 0xEB, 0xFD}, false},
      {"jump to itself", {0xEB, 0xFE}, false},
      {"HLT with interrupts off", {0xFA, 0xF4, 0xEB, 0xFD}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.code.size(); ++i) poke(kCode, uint16_t(0x100 + i), {c.code[i]});
    int calls = 0;
    cpu.set_slice_hook([&] {
      if (++calls == 5) cpu.stop_request() = true;
    });
    Registers r = entry(0x100);
    EXPECT_EQ(cpu.call_far(r), c.returns ? RunStatus::kReturned : RunStatus::kStopped);
    EXPECT_EQ(calls, c.returns ? 0 : 5);
    cpu.stop_request() = false;
  }
  cpu.set_slice_hook(nullptr);
}

TEST_F(CpuPrograms, SharedStopFlagAndInstructionLimit) {
  std::atomic<bool> quit{true};
  cpu.use_stop_request(quit);
  poke(kCode, 0x100, {0x40, 0xEB, 0xFD});
  Registers r = entry(0x100);
  EXPECT_EQ(cpu.call_far(r), RunStatus::kStopped);
  EXPECT_EQ(r.ax, 0);
  quit = false;
  r = entry(0x100);
  EXPECT_EQ(cpu.call_far(r, 1001), RunStatus::kLimitReached);
  EXPECT_EQ(r.ax, 501);
}

// A HLT that no interrupt ends still uses up an instruction limit.
TEST_F(CpuPrograms, InstructionLimitEndsAHaltWithInterruptsOff) {
  poke(kCode, 0x100, {0xFA, 0xF4});  // CLI; HLT
  Registers r = entry(0x100);
  EXPECT_EQ(cpu.call_far(r, 100), RunStatus::kLimitReached);
}

// A device's interrupt request is taken while IF is set; HLT waits for it.
TEST(CpuInterruptLine, HardwareInterruptWakesHlt) {
  struct TickBus : FlatMemoryBus {
    int idles = 0;
    bool acknowledge_interrupt(uint8_t& vector) override {
      if (idles < 3) return false;
      idles = -1000;  // once
      vector = 8;
      return true;
    }
    void idle() override { ++idles; }
  } bus;
  Cpu cpu(bus);
  auto poke = [&](uint32_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bus.ram()[at++] = b;
  };
  poke(8 * 4, {0x00, 0x05, 0x00, 0x10});  // vector 8 -> 1000:0500
  poke(0x10500, {0x41, 0xCF});            // INC CX; IRET
  poke(0x10100, {0xFB, 0xF4, 0xCB});      // STI; HLT; RETF
  Registers r;
  r.cs = r.ds = 0x1000;
  r.ss = 0x3000;
  r.sp = 0xFFFE;
  r.ip = 0x100;
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.cx, 1);
}

// Over the PC's address space plain RAM is direct and the display window is
// decoded by the video adapter.
TEST(CpuAddressSpaceBus, DisplayWindowGoesThroughTheAdapter) {
  struct Display : DisplayMemory {
    std::vector<std::pair<uint32_t, uint8_t>> writes;
    uint8_t read_display(uint32_t offset) override { return uint8_t(offset + 1); }
    void write_display(uint32_t offset, uint8_t value) override { writes.emplace_back(offset, value); }
  } display;
  AddressSpace memory;
  memory.map_display_memory(&display);
  AddressSpaceBus bus(memory);
  Cpu cpu(bus);
  const uint8_t code[] = {
      0xB8, 0x00, 0xB8, 0x8E, 0xC0,  // MOV AX,B800; MOV ES,AX
      0xB8, 0x41, 0x1F,              // MOV AX,1F41
      0x26, 0xA3, 0x02, 0x00,        // MOV ES:[0002],AX
      0x26, 0x8B, 0x1E, 0x10, 0x00,  // MOV BX,ES:[0010]
      0xA3, 0x00, 0x02,              // MOV [0200],AX
      0xCB,                          // RETF
  };
  std::memcpy(memory.ram() + 0x10100, code, sizeof code);
  Registers r;
  r.cs = r.ds = 0x1000;
  r.ss = 0x3000;
  r.sp = 0xFFFE;
  r.ip = 0x100;
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  ASSERT_EQ(display.writes.size(), 2u);
  EXPECT_EQ(display.writes[0], std::make_pair(uint32_t(0x18002), uint8_t(0x41)));
  EXPECT_EQ(display.writes[1], std::make_pair(uint32_t(0x18003), uint8_t(0x1F)));
  EXPECT_EQ(r.bx, 0x1211);  // bytes read back from offsets 0x18010 and 0x18011
  EXPECT_EQ(memory.ram()[0x10200], 0x41);
  EXPECT_EQ(memory.ram()[0x10201], 0x1F);
}

// Undocumented encodings that the vectors do not cover.
TEST_F(CpuPrograms, PopCsAndRepeatedMovsw) {
  poke(kCode, 0x100, {0x0E, 0xB8, 0x00, 0x20, 0x50, 0x0F});  // PUSH CS; MOV AX,2000; PUSH AX; POP CS
  // Execution continues at 2000:0106 after POP CS.
  poke(0x2000, 0x106, {0xB9, 0x03, 0x00, 0xF3, 0xA5, 0x1F, 0xCB});  // MOV CX,3; REP MOVSW; POP DS; RETF
  for (int i = 0; i < 6; ++i) poke(kCode, uint16_t(0x300 + i), {uint8_t(0x10 + i)});
  Registers r = entry(0x100);
  r.si = 0x300;
  r.di = 0x400;
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(peek(kCode, uint16_t(0x400 + i)), 0x10 + i);
  EXPECT_EQ(r.ds, kCode);  // the pushed CS
  EXPECT_EQ(r.si, 0x306);
}

// The single-step trap follows every instruction that began with TF set:
// not the POPF that sets it, but the POPF that clears it.
TEST_F(CpuPrograms, TrapFlagSingleSteps) {
  set_vector(1, kCode, 0x0400);
  poke(kCode, 0x400, {0x43, 0xCF});  // INC BX; IRET
  poke(kCode, 0x100, {
      0x9C, 0x58, 0x0D, 0x00, 0x01, 0x50, 0x9D,  // PUSHF; POP AX; OR AX,0100; PUSH AX; POPF
      0x90, 0x90,                                // NOP; NOP
      0x9C, 0x58, 0x25, 0xFF, 0xFE, 0x50, 0x9D,  // PUSHF; POP AX; AND AX,FEFF; PUSH AX; POPF
      0xCB,                                      // RETF
  });
  Registers r = entry(0x100);
  ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
  EXPECT_EQ(r.bx, 7);
  EXPECT_FALSE(r.flags & flag::kTF);
}

// A REP prefix in front of IMUL and IDIV inverts the sign decision of the
// 8086's microcode; in front of MUL it changes nothing.
TEST_F(CpuPrograms, RepPrefixNegatesSignedMultiplyAndDivide) {
  struct Case {
    const char* what;
    std::vector<uint8_t> code;
    uint16_t ax, dx;
  };
  const Case cases[] = {
      {"IMUL BL", {0xF6, 0xEB}, 15, 0},
      {"REP IMUL BL", {0xF3, 0xF6, 0xEB}, 0xFFF1, 0},
      {"REP IMUL BX", {0xF3, 0xF7, 0xEB}, 0xFFF1, 0xFFFF},
      {"REP MUL BL", {0xF3, 0xF6, 0xE3}, 15, 0},
      {"REP IDIV BL (47 / 5)", {0xB0, 0x2F, 0xF3, 0xF6, 0xFB}, 0x02F7, 0},  // quotient -9, remainder 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> code = c.code;
    code.push_back(0xCB);
    for (size_t i = 0; i < code.size(); ++i) poke(kCode, uint16_t(0x100 + i), {code[i]});
    Registers r = entry(0x100);
    r.ax = 3;
    r.bx = 5;
    ASSERT_EQ(cpu.call_far(r), RunStatus::kReturned);
    EXPECT_EQ(r.ax, c.ax);
    EXPECT_EQ(r.dx, c.dx);
  }
}

// Whatever bytes machine code consists of, the core keeps to its memory and
// ends the run (under the sanitizers this also checks for undefined
// behaviour on every path random code reaches).
TEST(CpuRandomCode, RunsWithoutFaultUntilStoppedOrLimited) {
  constexpr uint32_t kSeeds = 8;
  struct QuietBus : FlatMemoryBus {
    std::atomic<bool>* stop = nullptr;
    void idle() override { *stop = true; }  // waiting for ever: end the run
  };
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    QuietBus bus;
    uint32_t x = seed * 2654435761u;
    for (uint32_t i = 0; i < FlatMemoryBus::kSize; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      bus.ram()[i] = uint8_t(x);
    }
    Cpu cpu(bus);
    bus.stop = &cpu.stop_request();
    Registers r;
    r.cs = uint16_t(x >> 16);
    r.ip = uint16_t(x);
    r.ss = uint16_t(x >> 8);
    r.sp = uint16_t(x * 7);
    RunStatus status = cpu.call_far(r, 200000);
    EXPECT_TRUE(status == RunStatus::kLimitReached || status == RunStatus::kStopped ||
                status == RunStatus::kReturned);
  }
}

}  // namespace
}  // namespace kvo
