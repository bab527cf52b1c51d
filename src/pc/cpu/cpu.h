// The 8086 processor core.
//
// The core reaches the machine only through a Bus (memory, ports, the
// interrupt line); it knows nothing of the interpreter, video or front ends.
// Every instruction of the 8086 is implemented with the hardware's results,
// including the undocumented aliases and quirks machine code can observe.
//
// Native routines: far addresses in segment 0xF000 can be registered with a
// C++ routine. When execution arrives at one, the routine runs with the
// registers readable and writable through this class, and the core then
// returns as the routine's registration says (far return or interrupt
// return). Offset kReturnTrapOffset is reserved: arriving at F000:0000 ends
// the innermost run (call_far pushes it as the return address).
//
// Runs end when the called code returns, or when the stop request is set
// (checked at least every kSliceLength instructions, and while the
// processor waits in HLT or a jump to itself). Guest faults are guest
// behaviour: a divide error is interrupt 0, never a host exception.
// Exceptions thrown by native routines pass out of run() and call_far().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "pc/cpu/alu.h"
#include "pc/cpu/bus.h"
#include "pc/cpu/registers.h"

namespace kvo {

class Cpu;

constexpr uint16_t kNativeRoutineSegment = 0xF000;
constexpr uint16_t kReturnTrapOffset = 0x0000;

// How a native routine gives control back to its caller.
enum class NativeReturn : uint8_t {
  kFar,        // as RETF: pops IP and CS
  kInterrupt,  // as IRET, except that the status flags (CF PF AF ZF SF OF)
               // the routine leaves are kept, as a BIOS service returns them
};

using NativeRoutine = std::function<void(Cpu&)>;

enum class RunStatus : uint8_t {
  kReturned,      // the code returned to the run's return address
  kStopped,       // the stop request was set
  kLimitReached,  // the instruction limit given to the run was used up
};

class Cpu {
 public:
  static constexpr unsigned kSliceLength = 1024;

  explicit Cpu(Bus& bus);
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  // --- Registers (cpu.cpp) ---
  Registers registers() const;
  void set_registers(const Registers& r);
  uint16_t& reg(Reg16 r) { return regs_[r]; }
  uint8_t reg8(Reg8 r) const { return byte_regs()[byte_reg_index(r)]; }
  void set_reg8(Reg8 r, uint8_t v) { byte_regs()[byte_reg_index(r)] = v; }
  uint16_t& sreg(SegReg s) { return sregs_[s]; }
  uint16_t& ip() { return ip_; }
  uint16_t flags() const { return flags_; }
  void set_flags(uint16_t v) { flags_ = flag::normalise(v); }
  bool flag_set(uint16_t mask) const { return (flags_ & mask) != 0; }
  void set_flag(uint16_t mask, bool on) { set_flags(on ? uint16_t(flags_ | mask) : uint16_t(flags_ & ~mask)); }

  // --- Memory as the program sees it, for native routines (cpu.cpp) ---
  Bus& bus() { return bus_; }
  uint8_t read_byte(uint16_t segment, uint16_t offset);
  uint16_t read_word(uint16_t segment, uint16_t offset);
  void write_byte(uint16_t segment, uint16_t offset, uint8_t value);
  void write_word(uint16_t segment, uint16_t offset, uint16_t value);
  void push_word(uint16_t value);
  uint16_t pop_word();

  // --- Native routines (cpu.cpp) ---
  // Registers routine at F000:offset (offset must not be kReturnTrapOffset),
  // replacing any earlier registration there. A routine that changes CS:IP
  // has taken control itself: then no return is made for it.
  void register_native(uint16_t offset, NativeReturn how, NativeRoutine routine);
  void unregister_native(uint16_t offset);

  // --- Running (cpu.cpp) ---
  // Calls regs.cs:regs.ip with the other registers from regs and a far
  // return address of F000:kReturnTrapOffset pushed at regs.ss:regs.sp;
  // runs until the code returns there (or stops) and writes the registers
  // back into regs. instruction_limit 0 means no limit.
  RunStatus call_far(Registers& regs, uint64_t instruction_limit = 0);
  // Runs from the current CS:IP until the return trap, a stop or the limit.
  RunStatus run(uint64_t instruction_limit = 0);
  // Executes one instruction (with its prefixes; a repeated string
  // instruction runs to completion), or one native routine.
  void step();
  // Takes interrupt vector now, as INT does.
  void interrupt(uint8_t vector);

  // The stop request, safe to set from another thread or a signal handler.
  // The core only reads it; whoever sets it clears it.
  std::atomic<bool>& stop_request() { return *stop_; }
  void use_stop_request(std::atomic<bool>& flag) { stop_ = &flag; }

  // Called on the running thread after every full slice of a run and
  // whenever the processor idles (HLT, a jump to itself), so that its owner
  // can keep the clock, the keyboard and the display going while machine
  // code runs for long. Empty for none. The hook must not start a run.
  void set_slice_hook(std::function<void()> hook) { slice_hook_ = std::move(hook); }

  uint64_t instructions_executed() const { return instructions_; }
  // The opcode map's name for a first opcode byte ("ADD Eb,Gb").
  static const char* mnemonic(uint8_t opcode) { return kOpcodes[opcode].mnemonic; }
  // Re-reads the bus's direct-memory offer (done by run() and call_far()).
  void refresh_memory_map();

 private:
  using Handler = void (*)(Cpu&);
  struct Opcode {
    const char* mnemonic;
    Handler handler;
  };
  template <void (Cpu::*handler)()> static void invoke(Cpu& cpu);  // opcode_table.cpp
  struct Native {
    NativeReturn how;
    NativeRoutine routine;
  };
  enum class Repeat : uint8_t { kNone, kWhileZero /* REP, REPE */, kWhileNotZero /* REPNE */ };
  static const Opcode kOpcodes[256];  // opcode_table.cpp

  static constexpr unsigned byte_reg_index(unsigned r) { return (r & 3) * 2 + (r >> 2); }
  uint8_t* byte_regs() { return reinterpret_cast<uint8_t*>(regs_); }
  const uint8_t* byte_regs() const { return reinterpret_cast<const uint8_t*>(regs_); }

  // --- Bus access, fetch and operand decoding (operands.h, inline) ---
  uint8_t mem_read8(uint32_t linear);
  void mem_write8(uint32_t linear, uint8_t value);
  template <class T> T read(uint16_t segment, uint16_t offset);
  template <class T> void write(uint16_t segment, uint16_t offset, T value);
  uint8_t fetch8();
  uint16_t fetch16();
  template <class T> T fetch();
  void decode_modrm();
  uint16_t data_segment(SegReg default_segment) const;
  template <class T> T get_reg(unsigned index) const;
  template <class T> void set_reg(unsigned index, T value);
  template <class T> T read_rm();
  template <class T> void write_rm(T value);
  uint16_t ea_segment() const { return sregs_[ea_seg_]; }
  unsigned modrm_reg() const { return (modrm_ >> 3) & 7; }
  unsigned modrm_rm() const { return modrm_ & 7; }
  bool wide() const { return opcode_ & 1; }
  void push(uint16_t value);
  uint16_t pop();
  void jump_near(uint16_t target);
  void jump_far(uint16_t segment, uint16_t offset);
  void load_segment(unsigned index, uint16_t value);

  // --- Execution machinery (cpu.cpp) ---
  void execute();     // one instruction, without the native-routine check
  void step_counted();  // step() without counting the instruction
  void end_slice() { slice_end_ = attention_ = true; }
  void load_flags(uint16_t value);  // POPF, IRET: TF needs the careful path
  bool at_machine_code();
  bool at_native_address();
  void finish_trap();
  void execute_native(const Native& native);
  void divide_error() { interrupt(0); }
  void prefix();      // 26 2E 36 3E F0 F1 F2 F3, then the instruction

  // --- Arithmetic and logic (instructions_arith.cpp) ---
  template <alu::AluOp op> void alu_rm_reg();   // 00-3D: op Eb/Ev,Gb/Gv
  template <alu::AluOp op> void alu_reg_rm();   // op Gb/Gv,Eb/Ev
  template <alu::AluOp op> void alu_acc_imm();  // op AL/AX,Ib/Iv
  void group1();         // 80-83: op Eb/Ev,Ib/Iv
  void test_rm_reg();    // 84 85
  void test_acc_imm();   // A8 A9
  void inc_reg();        // 40-47
  void dec_reg();        // 48-4F
  void daa();
  void das();
  void aaa();
  void aas();
  void aam();
  void aad();
  void salc();
  void cbw();
  void cwd();
  void shift_group();    // D0-D3
  void group3();         // F6 F7: TEST NOT NEG MUL IMUL DIV IDIV
  void group4_5();       // FE FF: INC DEC CALL CALLF JMP JMPF PUSH
  template <class T> void group3_op();
  template <class T> void multiply(bool is_signed);
  template <class T> void divide(bool is_signed);
  template <class T> void group4_5_op();

  // --- Data transfer (instructions_transfer.cpp) ---
  void mov_rm_reg();     // 88 89
  void mov_reg_rm();     // 8A 8B
  void mov_rm_sreg();    // 8C
  void mov_sreg_rm();    // 8E
  void lea();            // 8D
  void mov_acc_moffs();  // A0 A1
  void mov_moffs_acc();  // A2 A3
  void mov_reg_imm();    // B0-BF
  void mov_rm_imm();     // C6 C7
  void load_far_pointer();  // C4 LES, C5 LDS
  void xchg_rm_reg();    // 86 87
  void xchg_ax_reg();    // 90-97
  void push_reg();       // 50-57
  void pop_reg();        // 58-5F
  void push_sreg();      // 06 0E 16 1E
  void pop_sreg();       // 07 0F 17 1F
  void pop_rm();         // 8F
  void pushf();
  void popf();
  void sahf();
  void lahf();
  void xlat();
  void in_imm();         // E4 E5
  void out_imm();        // E6 E7
  void in_dx();          // EC ED
  void out_dx();         // EE EF

  // --- Control transfer and processor control (instructions_control.cpp) ---
  bool condition(unsigned code) const;
  void jcc();            // 60-7F
  void jmp_short();      // EB
  void jmp_near();       // E9
  void jmp_far();        // EA
  void call_near();      // E8
  void call_far_imm();   // 9A
  void ret_near();       // C0-C3
  void ret_far();        // C8-CB
  void int3();
  void int_imm();
  void into();
  void iret();
  void loop();           // E0-E2
  void jcxz();
  void hlt();
  void nop();            // 9B WAIT (no coprocessor)
  void esc();            // D8-DF: decoded, no coprocessor to act
  void cmc();
  void clc();
  void stc();
  void cli();
  void sti();
  void cld();
  void std_();

  // --- String instructions (instructions_string.cpp) ---
  void movs();
  void cmps();
  void stos();
  void lods();
  void scas();
  template <class T> void movs_op();
  template <class T> void cmps_op();
  template <class T> void stos_op();
  template <class T> void lods_op();
  template <class T> void scas_op();
  template <class T> void string_step(uint16_t& index);

  // --- State ---
  uint16_t regs_[8] = {};
  uint16_t sregs_[4] = {};
  uint16_t ip_ = 0;
  uint16_t flags_ = flag::kFixedOnes;

  // The instruction being executed.
  uint8_t opcode_ = 0;
  uint8_t modrm_ = 0;
  bool rm_is_reg_ = false;
  int8_t segment_override_ = -1;
  Repeat repeat_ = Repeat::kNone;
  // The last effective address; the register forms of LEA, LES, LDS and the
  // far indirect CALL and JMP use it, as the 8086 does.
  SegReg ea_seg_ = kDS;
  uint16_t ea_off_ = 0;
  bool interrupt_shadow_ = false;  // set by a segment-register load

  // Run state.
  bool halted_ = false;
  bool slice_end_ = false;   // leave the instruction loop early
  bool attention_ = false;   // leave the fast loop: see run()
  bool waiting_ = false;     // HLT or a jump to itself: idle, then sample
  bool returned_ = false;    // the return trap was reached
  unsigned run_depth_ = 0;
  uint64_t instructions_ = 0;
  std::atomic<bool> own_stop_{false};
  std::atomic<bool>* stop_ = &own_stop_;
  std::function<void()> slice_hook_;

  // Memory map cached from the bus.
  Bus& bus_;
  uint8_t* ram_ = nullptr;
  uint32_t device_start_ = 0;
  uint32_t device_span_ = 0;
  WriteTracker* tracker_ = &WriteTracker::unused();
  uint32_t tracked_start_ = 0;

  std::unordered_map<uint16_t, std::shared_ptr<const Native>> natives_;
};

}  // namespace kvo
