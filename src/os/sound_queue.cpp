/*
 * Plays queued notes on the PC speaker, one timer tick at a time. The player works on the three
 * bytes of the head entry in place: the duration counts down, and the envelope moves the pitch and
 * the phase bits of the control byte. initialise_sound_queue must run first, since it sets the
 * timer mode and hooks sound_tick; each tick then drops finished entries, loads the head's pitch,
 * steps its envelope and drives the speaker.
 */
#include "os/sound_queue.h"

#include "os/pitch_table.h"

namespace kvo {

namespace {

constexpr uint16_t kTimerControlPort = 0x43;
constexpr uint16_t kTimerDataPort = 0x42;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kSquareWaveOnChannel2 = 0xB6;
constexpr uint8_t kSpeakerBits = 0x03;

void set_speaker(Interpreter& in, uint8_t port_value) { in.pc.bus.out8(kSpeakerPort, port_value); }

void load_timer(Interpreter& in, uint8_t pitch) {
  // The timer takes both bytes through one port, low byte first: divisor 2712 (&0A98) goes out as
  // &98, then &0A.
  const uint16_t divisor = pitch_divisor(pitch);
  in.pc.bus.out8(kTimerDataPort, uint8_t(divisor));
  in.pc.bus.out8(kTimerDataPort, uint8_t(divisor >> 8));
}

bool queue_empty(const Interpreter& in) {
  return in.mem.word(ws::kSoundReadPointer) == in.mem.word(ws::kSoundWritePointer);
}

// The envelope a control byte names (0 for envelope 1), or -1 for one
// without storage of its own: those notes play as plain tones.
int envelope_of(uint8_t control) {
  const int n = (control >> 3) & 0x0F;
  return n < sound::kEnvelopeCount ? n : -1;
}

// Up to five envelope sub-steps on the head entry.
void step_envelope(Interpreter& in, uint16_t entry) {
  BasicMemory& m = in.mem;
  const uint16_t pitch_at = uint16_t(entry + 1), control_at = uint16_t(entry + 2);
  for (int i = 0; i < sound::kSubStepsPerTick; ++i) {
    uint8_t control = m.byte(control_at);
    const int envelope = envelope_of(control);
    if (envelope < 0) return;
    const auto record = uint16_t(ws::kEnvelopes + sound::kEnvelopeBytes * envelope);
    const unsigned phase = control & 3u;
    const uint8_t length = m.byte(record);
    const uint8_t change = m.byte(uint16_t(record + phase));
    const uint8_t count = m.byte(uint16_t(record + phase + 3));

    const auto timer = uint8_t(m.byte(ws::kStepTimer) + 1);
    // With a step length of 3, two sub-steps only count and the third acts; lengths 0 and 1 act on
    // every sub-step.
    if (timer < (length & 0x7F)) {
      m.set_byte(ws::kStepTimer, timer);
      continue;
    }
    m.set_byte(ws::kStepTimer, 0);
    // A phase with count 0 leaves the pitch alone but still uses up one step before the next
    // phase.
    if (count != 0) {
      m.set_byte(pitch_at, uint8_t(m.byte(pitch_at) + change));
      const auto steps = uint8_t(m.byte(ws::kStepCount) + 1);
      m.set_byte(ws::kStepCount, steps);
      if (steps != count) continue;
    }
    m.set_byte(ws::kStepCount, 0);
    ++control;
    // Phase 3 plus one sets bit 2. A repeating envelope takes 3 away, which returns it to phase 1
    // with its number intact; one that runs once keeps the bit, and sound_tick then no longer
    // calls here for this note.
    if ((control & 7) == 4) {
      if (length & sound::kNoRepeat) {
        m.set_byte(control_at, control);  // ended: the final pitch holds
        return;
      }
      control = uint8_t(control - 3);
    }
    m.set_byte(control_at, control);
  }
}

}  // namespace

uint16_t next_sound_entry(uint16_t entry) {
  // Only an exact match with the end wraps, so entry must be the start of a slot: &039A gives
  // &0370.
  const auto next = uint16_t(entry + sound::kEntryBytes);
  return next == ws::kSoundSlotsEnd ? ws::kSoundSlots : next;
}

void initialise_sound_queue(Interpreter& in) {
  in.pc.bus.out8(kTimerControlPort, kSquareWaveOnChannel2);
  in.mem.set_word(ws::kSoundReadPointer, ws::kSoundSlots);
  in.mem.set_word(ws::kSoundWritePointer, ws::kSoundSlots);
  in.pc.user_tick_handler = [&in] { sound_tick(in); };
  in.mem.set_byte(ws::kStepTimer, 0);
  in.mem.set_byte(ws::kStepCount, 0);
}

void flush_sound(Interpreter& in) {
  in.mem.set_word(ws::kSoundReadPointer, in.mem.word(ws::kSoundWritePointer));
  set_speaker(in, uint8_t(in.pc.bus.in8(kSpeakerPort) & ~kSpeakerBits));
}

// A finished note hands over to the next one within the same tick; when
// the queue has just run out, the speaker goes off. The loop is bounded by
// the ring's size, whatever a program has poked into the pointers.
void sound_tick(Interpreter& in) {
  BasicMemory& m = in.mem;
  const uint8_t port = in.pc.bus.in8(kSpeakerPort);
  const auto off = uint8_t(port & ~kSpeakerBits);
  for (int finished = 0; finished <= sound::kSlots; ++finished) {
    if (queue_empty(in)) {
      if (finished > 0) set_speaker(in, off);
      return;
    }
    const uint16_t entry = m.word(ws::kSoundReadPointer);
    const uint8_t duration = m.byte(entry);
    if (duration == 0) {
      // All notes share the two step counters; left uncleared, they would start the next envelope
      // partway through a step.
      m.set_byte(ws::kStepTimer, 0);
      m.set_byte(ws::kStepCount, 0);
      m.set_word(ws::kSoundReadPointer, next_sound_entry(entry));
      continue;
    }
    // The count drops before the note sounds: duration 1 plays for this tick, leaves 0, and the
    // next tick moves on.
    if (duration != sound::kEndless) m.set_byte(entry, uint8_t(duration - 1));
    const uint8_t control = m.byte(uint16_t(entry + 2));
    if (control >= sound::kFirstRest) {
      set_speaker(in, off);
      return;
    }
    // The pitch is loaded before the envelope steps, so a change made in this tick is heard from
    // the next.
    load_timer(in, m.byte(uint16_t(entry + 1)));
    if (!(control & (sound::kPlainTone | sound::kPhaseEnded))) step_envelope(in, entry);
    set_speaker(in, uint8_t(off | kSpeakerBits));
    return;
  }
  set_speaker(in, off);
}

int32_t free_sound_entries(const Interpreter& in) {
  constexpr int32_t kRingBytes = sound::kSlots * sound::kEntryBytes;
  const uint16_t read = in.mem.word(ws::kSoundReadPointer);
  const uint16_t write = in.mem.word(ws::kSoundWritePointer);
  // One slot stays unused so that equal pointers can mean empty. With read at &0370 and write at
  // &0376 the difference is -6; adding 45 gives 39, or 13 slots, less one: 12 free.
  int32_t d = int32_t(read) - int32_t(write);
  if (d <= 0) d += kRingBytes;
  return d / sound::kEntryBytes - 1;
}

void finish_sound(Interpreter& in) {
  Clock& clock = in.pc.clock;
  // Enough ticks for a full queue of the longest finite notes.
  constexpr int kLongestQueue = sound::kSlots * 256;
  if (in.pc.user_tick_handler && in.pc.speaker.has_sinks()) {
    for (int tick = 0; tick < kLongestQueue && !queue_empty(in); ++tick) {
      if (in.mem.byte(in.mem.word(ws::kSoundReadPointer)) == sound::kEndless) break;
      clock.wait_until(clock.next_tick_time());
    }
  }
  // The handler holds a reference to the interpreter, so it must not outlive it.
  in.pc.user_tick_handler = nullptr;
}

}  // namespace kvo
