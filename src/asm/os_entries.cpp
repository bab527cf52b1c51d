/*
 * Gives machine code a register interface to the interpreter's key, print, glyph and command
 * functions. Each adapter takes its operands from the Cpu and puts results in registers or BASIC
 * memory. Two tables pair the adapters with offsets in the native segment, one for the vector
 * defaults and one for the operating-system calls. Registration wraps an adapter in run_routine,
 * which protects the calling code's stack while C++ runs.
 */
#include "asm/os_entries.h"

#include "asm/os_vectors.h"
#include "core/formats.h"
#include "os/char_output.h"
#include "os/key_input.h"
#include "os/star_commands.h"
#include "pc/video/video_adapter.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

using Routine = NativeService;

constexpr uint8_t kLf = 10;
constexpr unsigned kGlyphBytes = 8;

void set_key(Cpu& c, KeyCode key) {
  c.set_reg8(kAL, key.al);
  c.set_reg8(kAH, key.ah);
}

void key_read_routine(Interpreter& in, Cpu& c) { set_key(c, key_read(in)); }

void output_char_routine(Interpreter& in, Cpu& c) { output_char(in, c.reg8(kAL)); }

// Carry tells the caller whether AX now holds a key. When none came, this routine leaves AX as it
// was on entry.
void timed_key_read_routine(Interpreter& in, Cpu& c) {
  KeyCode key;
  const bool got = timed_key_read(in, c.reg(kAX), key);
  if (got) set_key(c, key);
  c.set_flag(flag::kCF, got);
}

void command_line_routine(Interpreter& in, Cpu& c) { command_line_interpreter(in, c.reg(kDX)); }

void read_char_entry(Interpreter& in, Cpu& c) { set_key(c, call_input_vector(in)); }

void newline(Interpreter& in) {
  print_entry(in, kLf);
  print_entry(in, kCR);
}

// Only CR expands to the pair; an LF passes through as a single character.
void newline_char_entry(Interpreter& in, Cpu& c) {
  if (c.reg8(kAL) == kCR) return newline(in);
  print_entry(in, c.reg8(kAL));
}

void newline_entry(Interpreter& in, Cpu&) { newline(in); }

void write_char_entry(Interpreter& in, Cpu& c) { print_entry(in, c.reg8(kAL)); }

// Characters below 128 come from the ROM font; the others from the table
// vector 1Fh points at, which VDU 23 may have moved.
void read_glyph_entry(Interpreter& in, Cpu& c) {
  // DX is an offset in BASIC memory whatever DS holds. The code byte there is kept, since the
  // pattern starts one byte further on.
  const uint16_t at = c.reg(kDX);
  const uint8_t ch = in.mem.byte(at);
  AddressSpace& memory = in.pc.memory;
  uint32_t source = linear_address(kVideoRomSegment, uint16_t(kRomFont8x8Offset + kGlyphBytes * ch));
  if (ch >= 128) {
    const uint16_t offset = uint16_t(memory.read8(kVectorFont1F) | memory.read8(kVectorFont1F + 1) << 8);
    const uint16_t segment = uint16_t(memory.read8(kVectorFont1F + 2) | memory.read8(kVectorFont1F + 3) << 8);
    // The table begins at character 128, so code 130 is read 16 bytes past the pointer. The cast
    // wraps the start offset within its segment.
    source = linear_address(segment, uint16_t(offset + kGlyphBytes * (ch - 128)));
  }
  for (unsigned i = 0; i < kGlyphBytes; ++i)
    in.mem.set_byte(uint16_t(at + 1 + i), memory.read8(source + i));
}

void read_cell_entry(Interpreter& in, Cpu& c) {
  const TextCell cell = in.pc.video.read_cell(in.mem.byte(vdu_ws::kDisplayPage));
  c.set_reg8(kAL, cell.attribute);
  // An empty cell holding 0 is reported as a space, so the caller always gets a nonzero character.
  c.set_reg8(kAH, cell.character == 0 ? uint8_t(' ') : cell.character);
}

void command_entry(Interpreter& in, Cpu& c) { call_command_vector(in, c.reg(kDX)); }

struct NativeEntry {
  uint16_t offset;
  Routine routine;
};

constexpr NativeEntry kVectorDefaults[] = {
    {native::kKeyRead, key_read_routine},
    {native::kOutputChar, output_char_routine},
    {native::kTimedKeyRead, timed_key_read_routine},
    {native::kCommandLine, command_line_routine},
};

// An offset added here also becomes callable through CALL and USR, because is_os_entry searches
// this table and not the defaults.
constexpr NativeEntry kOsEntries[] = {
    {os_entry::kReadChar, read_char_entry},   {os_entry::kNewlineChar, newline_char_entry},
    {os_entry::kNewline, newline_entry},      {os_entry::kWriteChar, write_char_entry},
    {os_entry::kReadGlyph, read_glyph_entry}, {os_entry::kReadCell, read_cell_entry},
    {os_entry::kCommand, command_entry},
};

// The C++ routines use the interpreter's machine stack; while machine code
// runs, its own stack may lie below the interpreter's stack pointer, so the
// pointer is lowered to the code's SP for the routine's duration.
void run_routine(Interpreter& in, Cpu& c, Routine routine) {
  // If the routine throws, the restore below is skipped; for a BASIC error, record_error then sets
  // the stack pointer afresh.
  const uint32_t saved = in.sp;
  // The two stack pointers are comparable only when the code's stack is in the BASIC segment.
  if (c.sreg(kSS) == kBasicSegment) {
    // SP 0 means an empty stack at the top of the segment, so it counts as &10000. Taken
    // literally, it would lower the interpreter's pointer to 0.
    const uint32_t code_sp = c.reg(kSP) == 0 ? 0x10000 : c.reg(kSP);
    // The pointer only ever moves down: with in.sp at &8000, a code SP of &7F00 lowers it, while
    // &9000 changes nothing.
    if (code_sp < in.sp) in.sp = code_sp;
  }
  routine(in, c);
  in.sp = saved;
}

void register_entries(Interpreter& in, const NativeEntry* entries, size_t count) {
  // These routines are reached by far calls, hence the far return; the interrupt services register
  // with kInterrupt instead.
  for (size_t i = 0; i < count; ++i) register_native_service(in, entries[i].offset, NativeReturn::kFar, entries[i].routine);
}

}  // namespace

void register_native_service(Interpreter& in, uint16_t offset, NativeReturn how, NativeService routine) {
  // The closure holds a reference to `in`, so the interpreter must live for as long as the
  // processor can call the routine.
  in.pc.cpu.register_native(offset, how, [&in, routine](Cpu& c) { run_routine(in, c, routine); });
}

void register_native_routines(Interpreter& in) {
  register_entries(in, kVectorDefaults, std::size(kVectorDefaults));
  register_entries(in, kOsEntries, std::size(kOsEntries));
}

bool is_os_entry(uint16_t offset) {
  for (const NativeEntry& e : kOsEntries)
    if (e.offset == offset) return true;
  return false;
}

}  // namespace kvo
