// INT 10h, 16h and 1Ah for machine code.
#include "asm/interrupt_services.h"

#include "core/errors.h"
#include "os/char_output.h"
#include "os/key_workspace.h"
#include "pc/video/bios_video.h"
#include "vdu/screen_modes.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kSetMode = 0x00;
constexpr uint8_t kTeletype = 0x0E;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kDelete = 127;
// text_attribute: background bits 4-6; foreground bits 0-3 and exclusive-or bit 7.
constexpr uint8_t kBackgroundBits = 0x70;
constexpr uint8_t kForegroundBits = 0x8F;

VideoRegisters video_registers(Cpu& c) {
  VideoRegisters r;
  r.ax = c.reg(kAX);
  r.bx = c.reg(kBX);
  r.cx = c.reg(kCX);
  r.dx = c.reg(kDX);
  r.bp = c.reg(kBP);
  r.es = c.sreg(kES);
  return r;
}

void store_video_registers(Cpu& c, const VideoRegisters& r) {
  c.reg(kAX) = r.ax;
  c.reg(kBX) = r.bx;
  c.reg(kCX) = r.cx;
  c.reg(kDX) = r.dx;
  c.reg(kBP) = r.bp;
  c.sreg(kES) = r.es;
}

// A key taken from the buffer marks Escape pending as GET's keys do.
void note_escape(Interpreter& in, uint8_t ascii) {
  const uint8_t flags = in.ws.status_flags();
  if (ascii == kEscapeKey && !(flags & status::kEscapeDisabled)) in.ws.set_status_flags(flags | status::kEscapePending);
}

void set_zero_flag(Cpu& c, bool on) { c.set_flag(flag::kZF, on); }

}  // namespace

bool key_waiting(Interpreter& in) {
  Keyboard& keyboard = in.pc.keyboard;
  keyboard.poll();
  if (!keyboard.has_key()) keyboard.wait_for_key_until(keyboard.clock().now());
  return keyboard.has_key();
}

// 0Eh: AL printed as PRINT prints it (VDU driver, *SPOOL, printer echo).
// In graphics modes BL is the colour of a character written at the text
// cursor (bit 7 exclusive-or, as INT 10h 09h takes it): the text colour is
// BL's for that one character and then back as it was. A byte that is a
// VDU parameter, or that a VDU 5 cursor draws, leaves the colours alone.
void teletype(Interpreter& in, Cpu& c) {
  const uint8_t ch = c.reg8(kAL);
  VduState vdu(in);
  const bool coloured = vdu.graphics_mode() && vdu.pending_count() == 0 && ch >= 32 && ch != kDelete &&
                        !vdu.flag(status::kTextAtGraphics);
  if (!coloured) return print_entry(in, ch);
  const uint8_t attribute = vdu.text_attribute();
  struct Restore {
    VduState& vdu;
    uint8_t attribute;
    ~Restore() { vdu.set_text_attribute(attribute); }
  } restore{vdu, attribute};
  vdu.set_text_attribute(uint8_t((attribute & kBackgroundBits) | (c.reg8(kBL) & kForegroundBits)));
  print_entry(in, ch);
}

// A mode set by machine code is taken over by the VDU driver's state, as
// MODE does. Everything but teletype output is the adapter's BIOS.
void video_service(Interpreter& in, Cpu& c) {
  const uint8_t function = uint8_t(c.reg(kAX) >> 8);
  if (function == kTeletype) return teletype(in, c);
  VideoRegisters r = video_registers(c);
  bios_video_service(in.pc.video, r);
  store_video_registers(c, r);
  if (function == kSetMode) mode_setup(in);
}

void keyboard_service(Interpreter& in, Cpu& c) {
  Keyboard& keyboard = in.pc.keyboard;
  switch (uint8_t(c.reg(kAX) >> 8)) {
    case 0x00:
    case 0x10: {
      std::optional<KeyEvent> key;
      while (!(key = keyboard.take_key())) {
        if (!keyboard.wait_for_key()) throw InterpreterExit{0};
      }
      note_escape(in, key->ascii);
      c.reg(kAX) = key->ax();
      return;
    }
    case 0x01:
    case 0x11: {
      const bool waiting = key_waiting(in);
      set_zero_flag(c, !waiting);
      if (waiting) c.reg(kAX) = keyboard.peek_key()->ax();
      return;
    }
    case 0x02:
    case 0x12: c.set_reg8(kAL, keyboard.shift_state()); return;
    default: c.set_flag(flag::kCF, true); return;
  }
}

// 00h: CX:DX ticks since midnight, AL the midnight flag (which reading clears).
void time_service(Interpreter& in, Cpu& c) {
  if ((c.reg(kAX) >> 8) != 0x00) return c.set_flag(flag::kCF, true);
  AddressSpace& memory = in.pc.memory;
  const uint32_t ticks = uint32_t(memory.read16(Clock::kBdaTickCount)) | uint32_t(memory.read16(Clock::kBdaTickCount + 2)) << 16;
  c.reg(kCX) = uint16_t(ticks >> 16);
  c.reg(kDX) = uint16_t(ticks);
  c.set_reg8(kAL, memory.read8(Clock::kBdaMidnightFlag));
  memory.write8(Clock::kBdaMidnightFlag, 0);
}

}  // namespace kvo
