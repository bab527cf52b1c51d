// The PC keyboard as the BIOS and DOS present it.
//
// Keys live in the BIOS type-ahead buffer in the BIOS data area, exactly
// where a PC keeps it: head word 0040:001A, tail word 0040:001C, and a
// ring of two-byte entries (character code, then scan code) from 0040:001E
// to 0040:003D, with its bounds in the words 0040:0080 and 0040:0082. One
// slot always stays empty, so the ring holds 15 keys. The shift-state
// bytes are 0040:0017 and 0040:0018. Nothing about the buffer is kept
// anywhere else, so machine code that reads or rewrites those bytes and
// the interpreter always agree.
//
// Keys come from a KeySource that a front end attaches. The keyboard asks
// it for keys when the interpreter waits and the buffer is empty, and lets
// it type keys that fall due when the interpreter polls. Everything here
// runs on the interpreter's thread: a front end living on another thread
// hands its keys over inside its KeySource callbacks.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/address_space.h"
#include "pc/clock.h"

namespace kvo {

// One key as the BIOS stores it: AL (character code, 0 for an extended
// key) and AH (scan code, or the extended code).
struct KeyEvent {
  uint8_t ascii = 0;
  uint8_t scan = 0;

  uint16_t ax() const { return uint16_t(scan << 8 | ascii); }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Bits of the shift-state byte 0040:0017 (INT 16h function 02h).
namespace shift_bits {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10;
constexpr uint8_t kNumLock = 0x20;
constexpr uint8_t kCapsLock = 0x40;
constexpr uint8_t kInsert = 0x80;
}  // namespace shift_bits

class Keyboard;

// What a front end implements to feed the keyboard.
class KeySource {
 public:
  enum class Supply : uint8_t {
    kTyped,      // at least one key was typed
    kLater,      // nothing yet; time has been let pass up to the limit
    kExhausted,  // no key will ever come again
  };

  virtual ~KeySource() = default;

  // The interpreter waits for a key and the buffer is empty. Type the next
  // key (Keyboard::type_key) and return kTyped; or let time pass up to
  // `limit` (Clock::wait_until, or block on input no longer than that) and
  // return kLater; or return kExhausted.
  virtual Supply supply(Keyboard& keyboard, Clock::Instant limit) = 0;

  // Called from Keyboard::poll once the instant it last returned has come:
  // type the keys that are due now, never blocking. Returns when it wants
  // to be called again (Clock::kNever for only after the next supply).
  virtual Clock::Instant poll(Keyboard& keyboard) = 0;
};

class Keyboard {
 public:
  // Offsets in the BIOS data area (segment 0x40).
  static constexpr uint16_t kBdaSegment = 0x40;
  static constexpr uint16_t kShiftState = 0x17;
  static constexpr uint16_t kShiftState2 = 0x18;
  static constexpr uint16_t kBufferHead = 0x1A;
  static constexpr uint16_t kBufferTail = 0x1C;
  static constexpr uint16_t kRingStart = 0x1E;
  static constexpr uint16_t kRingEnd = 0x3E;  // exclusive
  static constexpr uint16_t kBufferStartWord = 0x80;
  static constexpr uint16_t kBufferEndWord = 0x82;

  Keyboard(AddressSpace& memory, Clock& clock);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Puts the BIOS keyboard fields in their power-on state: empty buffer
  // at its usual place, no shift keys held. The constructor does this.
  void reset();

  Clock& clock() { return clock_; }

  // --- Front-end side ---
  // The source may be replaced or removed (nullptr) at any time between
  // calls; the keyboard does not own it.
  void attach(KeySource* source);
  KeySource* source() const { return source_; }
  // Stores a key at the tail as the keyboard interrupt does. A full buffer
  // drops the key (the PC beeps) and returns false.
  bool type_key(KeyEvent key);
  void set_shift_state(uint8_t state);
  void set_shift_state2(uint8_t state);

  // --- DOS and BIOS services ---
  // DOS function 06h with DL = FFh: a character without waiting. An
  // extended key reads as 0, and the next call returns its extended code.
  std::optional<uint8_t> dos_direct_input();
  // INT 16h functions 00h and 01h without the wait: take or look at the
  // key at the head.
  std::optional<KeyEvent> take_key();
  std::optional<KeyEvent> peek_key() const;
  bool has_key() const;
  // INT 16h function 02h. Calls are counted, so that a front end whose
  // terminal cannot report Shift on its own can tell that a program (or
  // the paged-mode pause) is watching the shift keys.
  uint8_t shift_state() const;
  uint32_t shift_queries() const { return shift_queries_; }
  // The same byte, not counted: for a front end's own bookkeeping.
  uint8_t peek_shift_state() const;
  // Empties the type-ahead buffer and forgets a half-read extended key.
  void flush();

  // The raw buffer, for a look that takes nothing (the Escape poll): the
  // head and tail words, and the entry at a buffer offset (segment 0x40).
  uint16_t buffer_head() const;
  uint16_t buffer_tail() const;
  KeyEvent buffer_entry(uint16_t offset) const;

  // --- Waiting ---
  // Waits until the buffer holds a key, asking the source to type one.
  // False when the source is exhausted (or none is attached) and the
  // buffer is still empty: the interpreter then ends with status 0.
  bool wait_for_key();
  // As wait_for_key, giving up at `deadline`. The source always gets one
  // chance to type a key, even when the deadline has already passed, so a
  // zero time limit still takes a key that a front end has ready. With the
  // virtual clock it completes at once: the clock moves to the scripted
  // key's time or to the deadline.
  bool wait_for_key_until(Clock::Instant deadline);
  bool wait_for_key_for(uint32_t centiseconds) {
    return wait_for_key_until(clock_.now() + Clock::centiseconds(centiseconds));
  }
  // The statement poll and every busy wait call this: advances the clock
  // one step, delivers timer ticks, and lets the source type keys whose
  // time has come. Cheap enough for every statement.
  void poll() {
    const Clock::Instant now = clock_.poll();
    if (source_ != nullptr && now >= source_due_) poll_source();
  }
  // The statement poll's quiet path is Clock::quiet_poll: the clock holds
  // the source's due time (never, without a source).

 private:
  uint16_t bda_word(uint16_t offset) const;
  void set_bda_word(uint16_t offset, uint16_t value);
  uint16_t ring_start() const;
  uint16_t ring_end() const;
  bool is_slot(uint16_t offset) const;
  uint16_t next_slot(uint16_t offset) const;
  void poll_source();
  // The source's due time, here and in the clock's attention.
  void set_source_due(Clock::Instant t);
  // Asks the source for a key, or for time to pass up to limit.
  KeySource::Supply ask_source(Clock::Instant limit);

  AddressSpace& memory_;
  Clock& clock_;
  KeySource* source_ = nullptr;
  Clock::Instant source_due_ = 0;
  mutable uint32_t shift_queries_ = 0;
  // DOS's half-read extended key: function 06h returned 0 and owes the code.
  std::optional<uint8_t> pending_extended_;
};

}  // namespace kvo
