#include "pc/keyboard.h"

#include <algorithm>

namespace kvo {

namespace {
constexpr uint32_t bda(uint16_t offset) { return linear_address(Keyboard::kBdaSegment, offset); }
}  // namespace

Keyboard::Keyboard(AddressSpace& memory, Clock& clock) : memory_(memory), clock_(clock) { reset(); }

void Keyboard::reset() {
  set_bda_word(kBufferStartWord, kRingStart);
  set_bda_word(kBufferEndWord, kRingEnd);
  set_bda_word(kBufferHead, kRingStart);
  set_bda_word(kBufferTail, kRingStart);
  memory_.write8(bda(kShiftState), 0);
  memory_.write8(bda(kShiftState2), 0);
  pending_extended_.reset();
}

void Keyboard::attach(KeySource* source) {
  source_ = source;
  set_source_due(0);
}

void Keyboard::set_source_due(Clock::Instant t) {
  source_due_ = t;
  clock_.set_key_due(source_ != nullptr ? t : Clock::kNever);
}

uint16_t Keyboard::bda_word(uint16_t offset) const { return memory_.read16(bda(offset)); }
void Keyboard::set_bda_word(uint16_t offset, uint16_t value) { memory_.write16(bda(offset), value); }

uint16_t Keyboard::buffer_head() const { return bda_word(kBufferHead); }
uint16_t Keyboard::buffer_tail() const { return bda_word(kBufferTail); }

KeyEvent Keyboard::buffer_entry(uint16_t offset) const {
  return KeyEvent{memory_.read8(bda(offset)), memory_.read8(bda(uint16_t(offset + 1)))};
}

// The ring's bounds come from the BIOS data area, as on an AT, unless a
// program has left them unusable; then the standard ring is used.
uint16_t Keyboard::ring_start() const {
  const uint16_t start = bda_word(kBufferStartWord), end = bda_word(kBufferEndWord);
  return (start < end && end - start >= 4) ? start : kRingStart;
}

uint16_t Keyboard::ring_end() const {
  const uint16_t start = bda_word(kBufferStartWord), end = bda_word(kBufferEndWord);
  return (start < end && end - start >= 4) ? end : kRingEnd;
}

bool Keyboard::is_slot(uint16_t offset) const {
  const uint16_t start = ring_start();
  return offset >= start && offset < ring_end() && (offset - start) % 2 == 0;
}

uint16_t Keyboard::next_slot(uint16_t offset) const {
  const uint32_t next = uint32_t(offset) + 2;
  return next >= ring_end() ? ring_start() : uint16_t(next);
}

// A head or tail that a program has left outside the ring could never meet
// the other pointer, so such a buffer reads as empty, and the next key
// typed starts the ring afresh.
bool Keyboard::has_key() const {
  const uint16_t head = buffer_head(), tail = buffer_tail();
  return head != tail && is_slot(head) && is_slot(tail);
}

bool Keyboard::type_key(KeyEvent key) {
  if (!is_slot(buffer_head()) || !is_slot(buffer_tail())) {
    set_bda_word(kBufferHead, ring_start());
    set_bda_word(kBufferTail, ring_start());
  }
  const uint16_t tail = buffer_tail();
  const uint16_t next = next_slot(tail);
  if (next == buffer_head()) return false;
  memory_.write8(bda(tail), key.ascii);
  memory_.write8(bda(uint16_t(tail + 1)), key.scan);
  set_bda_word(kBufferTail, next);
  return true;
}

void Keyboard::set_shift_state(uint8_t state) { memory_.write8(bda(kShiftState), state); }
void Keyboard::set_shift_state2(uint8_t state) { memory_.write8(bda(kShiftState2), state); }
uint8_t Keyboard::shift_state() const {
  ++shift_queries_;
  return memory_.read8(bda(kShiftState));
}

uint8_t Keyboard::peek_shift_state() const { return memory_.read8(bda(kShiftState)); }

std::optional<KeyEvent> Keyboard::peek_key() const {
  if (!has_key()) return std::nullopt;
  return buffer_entry(buffer_head());
}

std::optional<KeyEvent> Keyboard::take_key() {
  if (!has_key()) return std::nullopt;
  const uint16_t head = buffer_head();
  const KeyEvent key = buffer_entry(head);
  set_bda_word(kBufferHead, next_slot(head));
  return key;
}

std::optional<uint8_t> Keyboard::dos_direct_input() {
  if (pending_extended_) {
    const uint8_t code = *pending_extended_;
    pending_extended_.reset();
    return code;
  }
  const std::optional<KeyEvent> key = take_key();
  if (!key) return std::nullopt;
  if (key->ascii == 0) pending_extended_ = key->scan;
  return key->ascii;
}

void Keyboard::flush() {
  set_bda_word(kBufferHead, buffer_tail());
  pending_extended_.reset();
}

void Keyboard::poll_source() { set_source_due(source_->poll(*this)); }

KeySource::Supply Keyboard::ask_source(Clock::Instant limit) {
  if (source_ == nullptr) return KeySource::Supply::kExhausted;
  const KeySource::Supply result = source_->supply(*this, limit);
  set_source_due(0);  // its schedule may have changed: poll it again next time
  return result;
}

// Each round asks the source for keys no further ahead than the next timer
// tick, so ticks keep flowing while a host source blocks on its input.
bool Keyboard::wait_for_key() {
  while (!has_key()) {
    if (ask_source(clock_.next_tick_time()) == KeySource::Supply::kExhausted) return has_key();
    clock_.deliver_ticks();
  }
  return true;
}

bool Keyboard::wait_for_key_until(Clock::Instant deadline) {
  for (bool first = true;; first = false) {
    if (has_key()) return true;
    if (!first && clock_.now() >= deadline) return false;
    const Clock::Instant limit = std::min(deadline, clock_.next_tick_time());
    if (ask_source(limit) == KeySource::Supply::kExhausted) {
      clock_.wait_until(deadline);
      return has_key();
    }
    clock_.deliver_ticks();
  }
}

}  // namespace kvo
