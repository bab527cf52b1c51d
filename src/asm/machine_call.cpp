#include "asm/machine_call.h"

#include "asm/os_entries.h"
#include "core/errors.h"
#include "os/escape.h"
#include "pc/address_space.h"

namespace kvo {

namespace {

constexpr uint16_t kParameterBlock = 0x0200;

uint32_t static_integer(const Interpreter& in, char name) {
  return in.mem.dword(in.ws.static_integer_address(name - '@'));
}

// Marks the processor busy for the signal handlers, also when a BASIC
// error leaves the run early.
class RunningMachineCode {
 public:
  explicit RunningMachineCode(std::atomic<bool>& flag) : flag_(flag), was_(flag.exchange(true)) {}
  ~RunningMachineCode() { flag_ = was_; }
  RunningMachineCode(const RunningMachineCode&) = delete;
  RunningMachineCode& operator=(const RunningMachineCode&) = delete;

 private:
  std::atomic<bool>& flag_;
  bool was_;
};

}  // namespace

Registers basic_call_registers(const Interpreter& in, uint16_t offset) {
  Registers r;
  r.cs = r.ds = r.es = r.ss = kBasicSegment;
  r.ip = offset;
  r.sp = uint16_t(in.sp);  // &10000 is 0: the first push lands at &FFFE
  r.flags = uint16_t(flag::kFixedOnes | flag::kIF);
  return r;
}

Registers vector_call_registers(const Interpreter& in, uint16_t vector) {
  Registers r = basic_call_registers(in, in.mem.word(vector));
  r.cs = in.mem.word(uint16_t(vector + 2));
  return r;
}

// A call made while machine code already runs (a native routine that
// prints through a replaced vector) gives the processor back with the
// registers the routine was entered with, so that the routine's own return
// and results are made from them.
void run_far_call(Interpreter& in, Registers& regs) {
  PcModel& pc = in.pc;
  const bool nested = pc.running_machine_code.load();
  const Registers outer = pc.cpu.registers();
  RunningMachineCode busy(pc.running_machine_code);
  const RunStatus status = pc.cpu.call_far(regs);
  if (nested) pc.cpu.set_registers(outer);
  if (status == RunStatus::kReturned) return;
  // Stopped from the keyboard: back to the prompt with BASIC memory as the
  // code left it, as Escape does.
  if (pc.escape_stop.exchange(false)) {
    pc.stop_request = false;
    escape_acknowledge(in);
  }
  throw InterpreterExit{kStoppedStatus};
}

int32_t call_address(Interpreter& in, int32_t address) {
  const auto offset = uint16_t(address);
  Registers r = basic_call_registers(in, offset);
  r.ax = uint16_t(static_integer(in, 'A'));
  r.bx = uint16_t(static_integer(in, 'B'));
  r.cx = uint16_t(static_integer(in, 'C'));
  if ((offset & 0xFF00) == 0xFF00) {
    // An operating-system call: AL from A%, DX from X% and Y%. Offsets
    // without a routine do nothing.
    r.dx = uint16_t((static_integer(in, 'X') & 0xFF) | (static_integer(in, 'Y') & 0xFF) << 8);
    if (is_os_entry(offset)) {
      r.cs = kNativeSegment;
      run_far_call(in, r);
    }
  } else {
    r.dx = uint16_t(static_integer(in, 'D'));
    r.si = offset;
    r.bp = kParameterBlock;
    r.flags = uint16_t(((static_integer(in, 'F') & ~flag::kTF) | flag::kIF) & 0xFFFF);
    r.flags = uint16_t(flag::kFixedOnes | (r.flags & flag::kWritable));
    run_far_call(in, r);
  }
  return int32_t(uint32_t(r.dx) << 16 | r.ax);
}

}  // namespace kvo
