// The 8086 core on random code: the first 26 bytes set the registers, the
// rest is the code at 1000:0100, run for at most 3,000 instructions (a jump
// to itself idles 1 ms of host time at each turn, so more would make slow
// inputs).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "pc/pc_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRegisterBytes = 26;
  if (size < kRegisterBytes || size > 4096) return 0;
  auto pc = std::make_unique<kvo::PcModel>();  // fresh, so that every run reproduces
  pc->clock.set_source(kvo::ClockSource::kVirtual);  // a HLT waits no host time
  uint16_t words[13];
  std::memcpy(words, data, kRegisterBytes);
  kvo::Registers r;
  r.ax = words[0], r.bx = words[1], r.cx = words[2], r.dx = words[3];
  r.si = words[4], r.di = words[5], r.bp = words[6], r.sp = uint16_t(words[7] | 0x100);
  r.ds = words[8], r.es = words[9], r.ss = uint16_t(0x1000 + (words[10] & 0x3FFF));
  r.flags = words[11];
  r.cs = 0x1000;
  r.ip = 0x0100;
  for (size_t i = kRegisterBytes; i < size; ++i) pc->memory.write8(uint32_t(0x10100 + i - kRegisterBytes), data[i]);
  pc->cpu.call_far(r, 3000);
  return 0;
}
