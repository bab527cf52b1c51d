#include "os/sound_statements.h"

#include <algorithm>
#include <array>

#include "core/errors.h"
#include "os/escape.h"
#include "os/sound_queue.h"
#include "values/evaluator.h"

namespace kvo {

namespace {

constexpr int32_t kFlushFlag = 0x10;
constexpr int kEnvelopeValues = 13;  // after the envelope number
constexpr int kStoredEnvelopeValues = sound::kEnvelopeBytes;

uint8_t control_byte(int32_t amplitude) { return uint8_t((uint32_t(amplitude) - 1) * 8 + 1); }

bool room_or_escape(Interpreter& in, uint16_t read) {
  escape_poll(in);
  return in.mem.word(ws::kSoundReadPointer) != read || escape_pending(in);
}

// The queue is full: waits until the player finishes a note or Escape is
// pending, letting time pass tick by tick and typing the keys that fall
// due. A note that plays until flushed, with no key ever to come that could
// Escape it, would hold the wait for ever: the run ends instead, as it does
// when a key is awaited and input is exhausted.
void wait_for_room(Interpreter& in, uint16_t read) {
  Keyboard& keyboard = in.pc.keyboard;
  Clock& clock = in.pc.clock;
  while (!room_or_escape(in, read)) {
    KeySource* source = keyboard.source();
    const Clock::Instant due = source != nullptr ? source->poll(keyboard) : Clock::kNever;
    if (room_or_escape(in, read)) return;
    if (due == Clock::kNever && in.mem.byte(read) == sound::kEndless) throw InterpreterExit{0};
    const Clock::Instant now = clock.now();
    const Clock::Instant soonest = now + Clock::kPollStep;
    clock.wait_until(std::clamp(due, soonest, std::max(soonest, clock.next_tick_time())));
  }
}

}  // namespace

uint16_t stmt_sound(Interpreter& in, uint16_t pos) {
  std::array<int32_t, 4> v{};
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) expect_comma(in, pos);
    v[i] = evaluate_integer(in, pos);
  }
  const auto [channel, amplitude, pitch, duration] = v;

  BasicMemory& m = in.mem;
  if ((channel & kFlushFlag) || m.word(ws::kSoundWritePointer) == 0) initialise_sound_queue(in);
  const uint16_t entry = m.word(ws::kSoundWritePointer);
  m.set_byte(entry, uint8_t(duration));
  m.set_byte(uint16_t(entry + 1), uint8_t(pitch));
  m.set_byte(uint16_t(entry + 2), control_byte(amplitude));

  const uint16_t next = next_sound_entry(entry);
  const uint16_t read = m.word(ws::kSoundReadPointer);
  if (next == read) wait_for_room(in, read);
  m.set_word(ws::kSoundWritePointer, next);  // after an Escape this empties the queue
  return pos;
}

uint16_t stmt_envelope(Interpreter& in, uint16_t pos) {
  const int32_t n = evaluate_integer(in, pos);
  const bool stored = n >= 1 && n <= sound::kEnvelopeCount;
  const auto record = uint16_t(ws::kEnvelopes + sound::kEnvelopeBytes * (stored ? n - 1 : 0));
  for (int i = 0; i < kEnvelopeValues; ++i) {
    expect_comma(in, pos);
    const int32_t value = evaluate_integer(in, pos);
    if (stored && i < kStoredEnvelopeValues) in.mem.set_byte(uint16_t(record + i), uint8_t(value));
  }
  return pos;
}

}  // namespace kvo
