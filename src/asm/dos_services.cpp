// INT 21h for machine code: the console, reads and writes on handles,
// vectors, date and time, version and the end of the program. Console
// output is printed as PRINT prints (VDU driver, *SPOOL, printer echo) and
// console input comes through the character-input vector, as GET's does.
// Writes to handles 1 and 2 go to the console device as BPUT#1's do.
#include "asm/interrupt_services.h"

#include <algorithm>
#include <array>
#include <utility>

#include "asm/os_entries.h"
#include "asm/os_vectors.h"

#include "core/errors.h"
#include "core/formats.h"
#include "os/channels.h"
#include "os/char_output.h"
#include "os/escape.h"
#include "os/key_commands.h"
#include "os/key_input.h"
#include "os/key_translation.h"
#include "pc/dos/dos.h"

namespace kvo {

namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kStringEnd = '$';
constexpr uint16_t kInvalidFunction = 1;
// The version machine code is told: DOS 3.30.
constexpr uint8_t kDosMajor = 3, kDosMinor = 30;
// Handle transfers move through a buffer of this size at a time.
constexpr uint32_t kTransferChunk = 512;

// The extended code whose translation is `internal_code` (the inverse of
// key_fetch's table for the codes it hands over untranslated), 0 if none.
uint8_t extended_code_of(uint8_t internal_code) {
  for (int code = 1; code < kKeyTranslationSize; ++code) {
    if (translate_extended_key(uint8_t(code)) == internal_code) return uint8_t(code);
  }
  return 0;
}

// Console input hands machine code what DOS hands it: a character, or for
// an extended key (a cursor or function key, which BASIC's key reading
// gives as an internal code) 0 and then, at the next call, its extended
// code. Keys still come through the input vectors, as GET's do, so *EXEC
// files and *KEY expansions reach machine code too.
uint8_t dos_console_key(Interpreter& in, const KeyCode& key) {
  if (!key.is_internal()) return key.al;
  const uint8_t code = extended_code_of(key.al);
  if (code == 0) return key.al;
  in.dos_extended_pending = code;
  return 0;
}

// The waiting read of 01h, 07h and 08h.
uint8_t read_key(Interpreter& in) {
  if (const uint8_t code = std::exchange(in.dos_extended_pending, 0)) return code;
  return dos_console_key(in, call_input_vector(in));
}

// 01h: a key, echoed (the 0 of an extended key is not).
void read_echo(Interpreter& in, Cpu& c) {
  const bool extended_code = in.dos_extended_pending != 0;
  const uint8_t key = read_key(in);
  if (key != 0 && !extended_code) print_entry(in, key);
  c.set_reg8(kAL, key);
}

// 02h: DL out.
void write_char(Interpreter& in, Cpu& c) {
  print_entry(in, c.reg8(kDL));
  c.set_reg8(kAL, c.reg8(kDL));
}

// 06h: DL FFh reads a key without waiting (ZF set when there is none);
// any other DL is written.
void direct_console(Interpreter& in, Cpu& c) {
  if (c.reg8(kDL) != 0xFF) return write_char(in, c);
  uint8_t al = std::exchange(in.dos_extended_pending, 0);
  bool got = al != 0;
  KeyCode key;
  if (!got && (got = call_timed_input_vector(in, 0, key))) al = dos_console_key(in, key);
  c.set_reg8(kAL, al);
  c.set_flag(flag::kZF, !got);
}

// 07h and 08h: a key, not echoed.
void read_silent(Interpreter& in, Cpu& c) { c.set_reg8(kAL, read_key(in)); }

// 09h: the text at DS:DX up to a '$' (a trip round the segment at most).
void write_string(Interpreter& in, Cpu& c) {
  const uint16_t ds = c.sreg(kDS);
  uint16_t at = c.reg(kDX);
  for (unsigned n = 0; n < 0x10000; ++n, ++at) {
    const uint8_t b = c.read_byte(ds, at);
    if (b == kStringEnd) break;
    print_entry(in, b);
  }
  c.set_reg8(kAL, kStringEnd);
}

// 0Ah: a line into the buffer at DS:DX (byte 0 its size with the CR, byte
// 1 the count read, then the text and CR). Delete and backspace rub out;
// a full buffer rings the bell; Escape ends the line empty.
void read_line(Interpreter& in, Cpu& c) {
  const uint16_t ds = c.sreg(kDS);
  const uint16_t buffer = c.reg(kDX);
  const uint8_t size = c.read_byte(ds, buffer);
  if (size == 0) return;
  uint8_t count = 0;
  for (;;) {
    const KeyCode key = call_input_vector(in);
    if (escape_pending(in)) {
      count = 0;
      break;
    }
    if (key.al == kCR) break;
    if (key.al == kDelete || key.al == kBackspace) {
      if (count > 0) {
        --count;
        print_entry(in, kDelete);
      }
    } else if (key.is_internal()) {
      continue;
    } else if (count + 1 < size) {
      c.write_byte(ds, uint16_t(buffer + 2 + count++), key.al);
      print_entry(in, key.al);
    } else {
      print_entry(in, kBell);
    }
  }
  c.write_byte(ds, uint16_t(buffer + 2 + count), kCR);
  c.write_byte(ds, uint16_t(buffer + 1), count);
  print_entry(in, kCR);
}

// 0Bh: AL FFh when a key is waiting, else 0.
void input_status(Interpreter& in, Cpu& c) {
  const bool waiting = in.mem.byte(ws::kExpansionCount) != 0 || key_waiting(in);
  c.set_reg8(kAL, waiting ? 0xFF : 0x00);
}

// 3Fh and 40h end with AX the count moved, or carry and AX the error.
void set_transfer_result(Cpu& c, const DosResult& r, uint32_t moved) {
  c.set_flag(flag::kCF, !r.ok());
  c.reg(kAX) = r.ok() ? uint16_t(moved) : r.error;
}

// 3Fh: up to CX bytes from handle BX into DS:DX (the offset wrapping in
// its segment); AX the count read, short at the end of a file.
void read_handle(Interpreter& in, Cpu& c) {
  const uint16_t handle = c.reg(kBX), ds = c.sreg(kDS);
  const uint32_t count = c.reg(kCX);
  channel_settle_for_dos(in, handle);
  std::array<uint8_t, kTransferChunk> chunk;
  uint16_t at = c.reg(kDX);
  uint32_t moved = 0;
  DosResult r = DosResult::success();
  while (moved < count) {
    const uint32_t want = std::min(count - moved, kTransferChunk);
    r = in.pc.dos.read(handle, chunk.data(), want);
    if (!r.ok()) break;
    const uint32_t got = std::min(r.value, want);
    // Through the processor's writes, so that BASIC memory notes them.
    for (uint32_t i = 0; i < got; ++i) c.write_byte(ds, at++, chunk[i]);
    moved += got;
    if (got < want) break;
  }
  set_transfer_result(c, r, moved);
}

// 40h: CX bytes from DS:DX to handle BX; AX the count written, short when
// the disk is full. CX 0 truncates a file at its position.
void write_handle(Interpreter& in, Cpu& c) {
  const uint16_t handle = c.reg(kBX), ds = c.sreg(kDS);
  const uint32_t count = c.reg(kCX);
  // Standard error is the console too: both show on the screen, in order.
  const uint16_t target = handle == dos::kStandardError ? dos::kStandardOutput : handle;
  channel_settle_for_dos(in, target);
  std::array<uint8_t, kTransferChunk> chunk;
  uint16_t at = c.reg(kDX);
  uint32_t moved = 0;
  DosResult r = DosResult::success();
  do {
    const uint32_t want = std::min(count - moved, kTransferChunk);
    for (uint32_t i = 0; i < want; ++i) chunk[i] = c.read_byte(ds, at++);
    r = in.pc.dos.write(target, chunk.data(), want);
    if (!r.ok()) break;
    const uint32_t put = std::min(r.value, want);
    moved += put;
    if (put < want) break;
  } while (moved < count);
  set_transfer_result(c, r, moved);
}

// 25h: vector AL = DS:DX. 35h: ES:BX = vector AL.
void set_vector(Interpreter& in, Cpu& c) {
  const uint32_t entry = 4u * c.reg8(kAL);
  in.pc.memory.write16(entry, c.reg(kDX));
  in.pc.memory.write16(entry + 2, c.sreg(kDS));
}

void get_vector(Interpreter& in, Cpu& c) {
  const uint32_t entry = 4u * c.reg8(kAL);
  c.reg(kBX) = in.pc.memory.read16(entry);
  c.sreg(kES) = in.pc.memory.read16(entry + 2);
}

// 2Ah: CX year, DH month, DL day, AL day of the week (0 Sunday).
void get_date(Interpreter& in, Cpu& c) {
  const CalendarDate d = in.pc.clock.date();
  c.reg(kCX) = d.year;
  c.set_reg8(kDH, d.month);
  c.set_reg8(kDL, d.day);
  c.set_reg8(kAL, d.day_of_week);
}

// 2Ch: CH hour, CL minute, DH second, DL hundredths.
void get_time(Interpreter& in, Cpu& c) {
  const TimeOfDay t = in.pc.clock.time_of_day();
  c.set_reg8(kCH, t.hour);
  c.set_reg8(kCL, t.minute);
  c.set_reg8(kDH, t.second);
  c.set_reg8(kDL, t.hundredths);
}

// 30h: AL major, AH minor version; BX and CX (OEM, serial) 0.
void get_version(Interpreter&, Cpu& c) {
  c.reg(kAX) = uint16_t(kDosMinor << 8 | kDosMajor);
  c.reg(kBX) = 0;
  c.reg(kCX) = 0;
}

// 4Ch: kvobasic ends with status AL, its files closed and the vectors it
// changed restored, as *BYE leaves.
void terminate(Interpreter& in, Cpu& c) {
  const uint8_t status = c.reg8(kAL);
  flush_keyboard_and_sound(in);
  close_every_handle(in);
  restore_saved_vectors(in);
  throw InterpreterExit{status};
}

struct DosFunction {
  uint8_t number;
  NativeService routine;
};

constexpr DosFunction kFunctions[] = {
    {0x01, read_echo},    {0x02, write_char},   {0x06, direct_console}, {0x07, read_silent},
    {0x08, read_silent},  {0x09, write_string}, {0x0A, read_line},      {0x0B, input_status},
    {0x25, set_vector},   {0x2A, get_date},     {0x2C, get_time},       {0x30, get_version},
    {0x35, get_vector},   {0x3F, read_handle},  {0x40, write_handle},   {0x4C, terminate},
};

}  // namespace

void dos_service(Interpreter& in, Cpu& c) {
  const uint8_t function = uint8_t(c.reg(kAX) >> 8);
  for (const DosFunction& f : kFunctions) {
    if (f.number == function) return f.routine(in, c);
  }
  c.reg(kAX) = kInvalidFunction;
  c.set_flag(flag::kCF, true);
}

}  // namespace kvo
