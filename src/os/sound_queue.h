// The sound queue and its player on the timer tick.
//
// SOUND (the main line) fills NoteEntry slots of a 15-slot ring in the
// workspace and advances the write pointer; sound_tick, installed on the
// timer tick by the first SOUND, plays the entry at the read pointer and
// advances it. Each side writes only its own pointer, in one 16-bit store,
// so neither ever sees half an update. Ticks arrive on the interpreter's
// thread, at the statement poll and inside waits.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// The sound area of the workspace (ws::kSoundQueue); the envelope records
// are at ws::kEnvelopes.
namespace ws {
constexpr uint16_t kSoundReadPointer = 0x0364;
constexpr uint16_t kSoundWritePointer = 0x0366;  // 0 until the first SOUND
constexpr uint16_t kSoundSlots = 0x0370;         // 15 NoteEntry slots
constexpr uint16_t kSoundSlotsEnd = 0x039D;      // one past the last slot
constexpr uint16_t kStepTimer = 0x039E;          // envelope sub-steps toward a step
constexpr uint16_t kStepCount = 0x039F;          // steps taken in the phase
static_assert(kSoundReadPointer == kSoundQueue && kSoundSlotsEnd == kDisplayPage);
}  // namespace ws

namespace sound {
constexpr uint16_t kEntryBytes = 3;  // duration, pitch, control
constexpr uint16_t kSlots = (ws::kSoundSlotsEnd - ws::kSoundSlots) / kEntryBytes;
constexpr uint16_t kEnvelopeBytes = 8;
constexpr int kEnvelopeCount = 4;
constexpr uint8_t kEndless = 0xFF;     // duration: until flushed
constexpr uint8_t kFirstRest = 0xF8;   // control bytes from here up: a rest
constexpr uint8_t kPlainTone = 0x80;   // control bit: no envelope
constexpr uint8_t kPhaseEnded = 0x04;  // control bit: the envelope has ended
constexpr uint8_t kNoRepeat = 0x80;    // step-length bit: the envelope runs once
constexpr int kSubStepsPerTick = 5;
static_assert(kSlots == 15);
static_assert(ws::kEnvelopes == ws::kStepCount + 1);
}  // namespace sound

// The entry after `entry` in the ring.
uint16_t next_sound_entry(uint16_t entry);

// Sets the queue up afresh: timer channel 2 to square-wave mode, both
// pointers to the first slot (dropping what was queued), the step counters
// to 0, and sound_tick on the timer tick.
void initialise_sound_queue(Interpreter& in);
// *FX 15 and Escape: the read pointer takes the write pointer's value and
// the speaker goes off.
void flush_sound(Interpreter& in);
// The timer-tick handler.
void sound_tick(Interpreter& in);
// ADVAL of a negative number: free entries, 14 (empty) down to 0 (full).
int32_t free_sound_entries(const Interpreter& in);

// At the end of a run that has not flushed the queue: when something
// records or plays the speaker, lets the queue play out (up to a note that
// plays until flushed). Then takes the handler off the timer tick.
void finish_sound(Interpreter& in);

}  // namespace kvo
