// Speed of the 8086 core on three kinds of machine code: register
// arithmetic, memory access and repeated string instructions. Prints
// instructions per second (a repeated string instruction counts once per
// iteration, as the processor spends its time).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc/cpu/cpu.h"
#include "pc/cpu/flat_memory_bus.h"

namespace {

using kvo::Cpu;
using kvo::FlatMemoryBus;
using kvo::Registers;

struct Workload {
  const char* name;
  std::vector<uint8_t> code;  // at 1000:0100, ends with RETF
  uint16_t cx;                // outer loop count
  double instructions_per_pass;
};

double run(const Workload& w, uint64_t& instructions) {
  FlatMemoryBus bus;
  std::memcpy(bus.ram() + 0x10100, w.code.data(), w.code.size());
  Cpu cpu(bus);
  const int passes = 200;
  auto start = std::chrono::steady_clock::now();
  for (int p = 0; p < passes; ++p) {
    Registers r;
    r.cs = r.ds = r.es = 0x1000;
    r.ss = 0x3000;
    r.sp = 0xFFFE;
    r.ip = 0x100;
    r.cx = w.cx;
    cpu.call_far(r);
  }
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  instructions = uint64_t(w.instructions_per_pass * passes);
  return elapsed.count();
}

}  // namespace

int main() {
  const Workload workloads[] = {
      // L: INC AX; ADD BX,AX; DEC CX; JNZ L; RETF
      {"register loop", {0x40, 0x01, 0xC3, 0x49, 0x75, 0xFA, 0xCB}, 60000, 60000.0 * 4},
      // L: ADD AX,BX; XOR DX,AX; INC SI; DEC BP; SHL DI,1; LOOP L; RETF
      {"register arithmetic",
       {0x01, 0xD8, 0x31, 0xC2, 0x46, 0x4D, 0xD1, 0xE7, 0xE2, 0xF6, 0xCB},
       60000, 60000.0 * 6},
      // L: MOV AX,[SI]; ADD [DI+4],AX; MOV BL,[BX+SI+2]; INC SI; INC DI; LOOP L; RETF
      {"memory access",
       {0x8B, 0x04, 0x01, 0x45, 0x04, 0x8A, 0x58, 0x02, 0x46, 0x47, 0xE2, 0xF4, 0xCB},
       60000, 60000.0 * 6},
      // L: PUSH CX; MOV CX,256; XOR SI,SI; MOV DI,8000h; REP MOVSW; MOV CX,64; REPE SCASB; POP CX; LOOP L; RETF
      {"string loops",
       {0x51, 0xB9, 0x00, 0x01, 0x31, 0xF6, 0xBF, 0x00, 0x80, 0xF3, 0xA5, 0xB9, 0x40, 0x00, 0xF3, 0xAE,
        0x59, 0xE2, 0xED, 0xCB},
       2000, 2000.0 * (256 + 64 + 7)},
  };
  std::printf("8086 core (each workload 200 passes)\n");
  for (const Workload& w : workloads) {
    uint64_t instructions = 0;
    double seconds = run(w, instructions);
    std::printf("  %-22s %12llu instructions  %8.3f s  %8.1f million/s\n", w.name,
                static_cast<unsigned long long>(instructions), seconds, double(instructions) / seconds / 1e6);
  }
  return 0;
}
