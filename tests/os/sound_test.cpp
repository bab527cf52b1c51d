// SOUND, ENVELOPE, the queue's player on the timer tick, the flush and
// ADVAL(-1), observed tick by tick on the PC's timer and speaker and
// compared with a small model of the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "os/key_commands.h"
#include "os/keyboard_fixture.h"
#include "os/pitch_table.h"
#include "os/sound_queue.h"
#include "os/sound_statements.h"
#include "support/sound_model.h"
#include "vdu/game_port.h"

namespace kvo::test {
namespace {

// The run helper writes argument text here, and the statement function gets this address as the
// place to start reading.
constexpr uint16_t kStatementText = 0x0A00;
// --- The interpreter side ---

class Sound : public KeyboardTest {
 protected:
  Sound() {
    in.mem.fill(ws::kSoundQueue, 0x3C, 0);  // start-up zeroes the queue
    in.mem.fill(ws::kEnvelopes, 0x20, 0);
  }

  // Calls the statement function directly on its arguments, closed by a carriage return, with no
  // program line around them. The result is the error number, which callers compare with kNoError.
  int run(uint16_t (*statement)(Interpreter&, uint16_t), const std::string& args) {
    put_text(kStatementText, args + "\r");
    return error_of([&] { statement(in, kStatementText); });
  }
  int sound(const std::string& args) { return run(stmt_sound, args); }
  int envelope(const std::string& args) { return run(stmt_envelope, args); }
  // ModelNote lists duration, pitch and amplitude, while SOUND takes them the other way round
  // after the channel: {18, 52, -15} becomes "1,-15,52,18". A failed ASSERT here leaves only this
  // helper, so the calling test goes on.
  void play(const std::vector<ModelNote>& notes) {
    for (const ModelNote& n : notes)
      ASSERT_EQ(sound("1," + std::to_string(n.amplitude) + "," + std::to_string(n.pitch) + "," +
                      std::to_string(n.duration)),
                kNoError);
  }
  // ENVELOPE takes 14 numbers. The model covers the first eight, and the last six are sent as 0:
  // {1, {4, -4, 0}, {10, 10, 0}} as number 1 gives "1,1,4,-4,0,10,10,0" and then six zeros.
  void define(int n, const ModelEnvelope& e) {
    ASSERT_EQ(envelope(std::to_string(n) + "," + std::to_string(e.length) + "," + std::to_string(e.change[0]) +
                       "," + std::to_string(e.change[1]) + "," + std::to_string(e.change[2]) + "," +
                       std::to_string(e.count[0]) + "," + std::to_string(e.count[1]) + "," +
                       std::to_string(e.count[2]) + ",0,0,0,0,0,0"),
              kNoError);
  }

  // What the speaker plays after each of `ticks` timer ticks: the pitch
  // whose divisor the timer holds, or kSilent.
  std::vector<int> ticks(int count) {
    std::vector<int> heard;
    for (int i = 0; i < count; ++i) {
      // Moving the clock exactly to the next tick lets the player run once before the speaker is
      // sampled. A silent tick gives kSilent, whatever divisor the timer holds.
      pc.clock.wait_until(pc.clock.next_tick_time());
      heard.push_back(pc.speaker.sounding() ? pitch_of(pc.timer.divisor()) : kSilent);
    }
    return heard;
  }
  // Searches the table backwards from divisor to pitch, so 2712 gives 88. A divisor outside the
  // table comes back as 1000 or more, which no pitch from 0 to 255 can equal, so the comparison
  // fails and shows the divisor.
  static int pitch_of(uint32_t divisor) {
    for (int p = 0; p < 256; ++p)
      if (pitch_divisor(uint8_t(p)) == divisor) return p;
    return 1000 + int(divisor);  // not a pitch of the table
  }
  int adval() { return free_sound_entries(in); }
};

TEST_F(Sound, PitchTableFollowsTheDivisorRule) {
  for (int p = 0; p < 256; ++p) {
    // Pitch 88 is 440 Hz and 48 steps make an octave. For pitch 88 this is 1193180 / 440 = 2711.8,
    // rounded to 2712.
    const double divisor = 1193180.0 / (440.0 * std::pow(2.0, (p - 88) / 48.0));
    EXPECT_EQ(pitch_divisor(uint8_t(p)), uint16_t(std::lround(divisor))) << p;
  }
  EXPECT_EQ(pitch_divisor(0), 9664);
  EXPECT_EQ(pitch_divisor(88), 2712);
  EXPECT_EQ(pitch_divisor(255), 243);
}

TEST_F(Sound, EntriesAreQueuedAsLaidOut) {
  struct Case {
    const char* args;
    // In all these cases the control byte is the low byte of 8 * amplitude - 7: 4 gives 25 (0x19),
    // 0 gives -7 (0xF9), and -15 gives -127 (0x81), the same byte as 17 with 129.
    uint8_t duration, pitch, control;
  } cases[] = {
      {"-15,52,18", 18, 52, 0x81},  // plain tone
      {"0,0,18", 18, 0, 0xF9},       // rest
      {"1,100,300", 44, 100, 0x01},  // envelope 1, phase 1; low bytes
      {"4,-1,255", 255, 255, 0x19},
      {"16,7,1", 1, 7, 0x79},
      {"17,7,1", 1, 7, 0x81},
      {"-2147483647,7,1", 1, 7, 0x01},  // no overflow in the control byte
  };
  for (const Case& c : cases) {
    ASSERT_EQ(sound(std::string("&10,") + c.args), kNoError) << c.args;  // flush: the entry is the first slot
    EXPECT_EQ(in.mem.word(ws::kSoundReadPointer), ws::kSoundSlots);
    EXPECT_EQ(in.mem.word(ws::kSoundWritePointer), ws::kSoundSlots + 3);
    EXPECT_EQ(in.mem.byte(ws::kSoundSlots), c.duration) << c.args;
    EXPECT_EQ(in.mem.byte(ws::kSoundSlots + 1), c.pitch) << c.args;
    EXPECT_EQ(in.mem.byte(ws::kSoundSlots + 2), c.control) << c.args;
  }
  // Each list is one number short: SOUND needs 4 and ENVELOPE 14.
  EXPECT_EQ(sound("1,2,3"), err::kMissingComma);
  EXPECT_EQ(envelope("1,2,3,4,5,6,7,8,9,10,11,12,13"), err::kMissingComma);
}

TEST_F(Sound, PlayerFollowsTheModelTickByTick) {
  // The fields are the step length, three pitch changes and three step counts. This one goes up by
  // 4 ten times and then down by 4 ten times, which ends on the pitch it began with.
  const ModelEnvelope sweep{1, {4, -4, 0}, {10, 10, 0}};
  // 129 is 128 + 1: the same step length as sweep, with bit 7 set to stop the envelope from
  // repeating.
  const ModelEnvelope once{129, {4, -4, 0}, {10, 10, 0}};
  const ModelEnvelope slow{3, {1, 2, -3}, {2, 1, 1}};
  const ModelEnvelope flat{2, {9, 9, 9}, {0, 0, 0}};
  struct Case {
    const char* name;
    std::vector<ModelNote> notes;
    std::vector<ModelEnvelope> envelopes;
    // Each case runs at least one tick past the sum of its durations, so the silence after the
    // last note is compared too.
    int ticks;
  } cases[] = {
      {"middle C for 18 ticks", {{18, 52, -15}}, {}, 22},
      {"rests between notes", {{3, 52, -15}, {5, 0, 0}, {2, 88, -15}}, {}, 12},
      {"duration 0 plays nothing", {{0, 100, -15}, {2, 88, -15}, {0, 10, -15}}, {}, 4},
      {"notes follow without a gap", {{1, 10, -15}, {1, 20, -15}, {1, 30, -1}}, {}, 4},
      {"repeating sweep", {{30, 100, 1}}, {sweep}, 31},
      {"sweep that runs once", {{30, 100, 1}}, {once}, 31},
      {"envelope that waits between steps", {{20, 60, 2}}, {sweep, slow}, 21},
      {"step counts of 0 change nothing", {{8, 60, 1}}, {flat}, 9},
      {"envelope state starts afresh per note", {{3, 100, 1}, {3, 100, 1}}, {sweep}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.mem.fill(ws::kSoundQueue, 0x3C, 0);
    // Envelopes are numbered from 1 by position, so in {sweep, slow} a note of amplitude 2 plays
    // slow. Definitions from earlier cases stay in memory, so a case has to define each envelope
    // that its notes use.
    for (size_t e = 0; e < c.envelopes.size(); ++e) define(int(e + 1), c.envelopes[e]);
    play(c.notes);
    EXPECT_EQ(ticks(c.ticks), model_ticks(c.notes, c.envelopes, c.ticks));
  }
}

TEST_F(Sound, EnvelopeNumbersWithoutStorageStoreNothingAndPlayPlainTones) {
  // A pattern around the envelope storage shows stray writes: after the refused numbers the 32
  // bytes of storage must still be 0 and the bytes on both sides 0xA5.
  in.mem.fill(0x0390, 0x40, 0xA5);
  in.mem.fill(ws::kEnvelopes, 0x20, 0);
  for (const char* n : {"0", "5", "-1", "255", "256"}) {
    ASSERT_EQ(envelope(std::string(n) + ",1,2,3,4,5,6,7,8,9,10,11,12,13"), kNoError) << n;
  }
  for (uint16_t a = 0x0390; a < 0x03D0; ++a) {
    const uint8_t expected = (a >= ws::kEnvelopes && a < ws::kEnvelopes + 0x20) ? 0 : 0xA5;
    EXPECT_EQ(in.mem.byte(a), expected) << std::hex << a;
  }
  ASSERT_EQ(envelope("4,1,2,3,4,5,6,7,8,9,10,11,12,13"), kNoError);
  // Envelope 4 has the last 8 bytes of storage, at (4 - 1) * 8 = 24. They take the first eight
  // numbers after the envelope number, and the guard byte at 32 shows that the ninth is not
  // written behind them.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(in.mem.byte(uint16_t(ws::kEnvelopes + 24 + i)), i + 1);
  EXPECT_EQ(in.mem.byte(ws::kEnvelopes + 32), 0xA5);

  // Amplitudes 5 to 16 name envelopes without storage: a steady pitch.
  in.mem.fill(ws::kSoundQueue, 0x3C, 0);
  play({{4, 70, 5}, {4, 71, 16}});
  EXPECT_EQ(ticks(8), (std::vector<int>{70, 70, 70, 70, 71, 71, 71, 71}));
}

TEST_F(Sound, FlushSilencesAtOnceAndEmptiesTheQueue) {
  play({{255, 52, -15}, {10, 88, -15}});
  EXPECT_EQ(ticks(3), (std::vector<int>{52, 52, 52}));
  // 14 - 2: the note being played keeps its entry until it has ended.
  EXPECT_EQ(adval(), 12);
  flush_keyboard_and_sound(in);  // *FX 15
  // Looked at before another tick passes, so the flush itself has to stop the speaker.
  EXPECT_FALSE(pc.speaker.sounding());
  EXPECT_EQ(adval(), 14);
  EXPECT_EQ(ticks(2), (std::vector<int>{kSilent, kSilent}));

  // The flush flag drops what is queued and starts afresh.
  play({{255, 52, -15}, {10, 88, -15}});
  ticks(1);
  // &11 is channel 1 plus the flush flag &10. Only pitch 60 is heard afterwards, so both the rest
  // of the long note and the waiting one are gone.
  ASSERT_EQ(sound("&11,-15,60,2"), kNoError);
  EXPECT_EQ(ticks(3), (std::vector<int>{60, 60, kSilent}));
}

TEST_F(Sound, AdvalCountsTheFreeEntriesDown) {
  EXPECT_EQ(adval(), 14);  // before the first SOUND
  for (int queued = 1; queued <= 14; ++queued) {
    ASSERT_EQ(sound("1,-15,52,5"), kNoError);
    EXPECT_EQ(adval(), 14 - queued);
  }
  // Five ticks play the note, and on the sixth the player moves on and frees its entry.
  ticks(6);  // the first note has ended
  EXPECT_EQ(adval(), 1);
}

TEST_F(Sound, TheFifteenthSoundWaitsForTheFirstNoteToEnd) {
  for (int i = 0; i < 14; ++i) ASSERT_EQ(sound("1,-15," + std::to_string(i) + ",3"), kNoError);
  const uint64_t before = pc.clock.ticks_delivered();
  ASSERT_EQ(sound("1,-15,99,3"), kNoError);
  EXPECT_EQ(pc.clock.ticks_delivered() - before, 4u);  // three ticks of note 1, one to move on
  EXPECT_EQ(adval(), 0);
  // The ring has 15 slots for 14 entries. The fifteenth sound fills the last slot, so the write
  // pointer goes back to the first.
  EXPECT_EQ(in.mem.word(ws::kSoundWritePointer), ws::kSoundSlots);  // the 15th is in the last slot
  EXPECT_EQ(in.mem.byte(ws::kSoundSlotsEnd - 2), 99);
  // The tick that ended the wait was also the first tick of pitch 1. Fourteen notes of 3 ticks are
  // queued or playing, so 42 - 1 = 41 ticks remain, from the second tick of pitch 1 to the last of
  // pitch 99.
  std::vector<int> heard = ticks(14 * 3 - 1);
  EXPECT_EQ(heard.back(), 99);
  EXPECT_EQ(heard.front(), 1);
}

TEST_F(Sound, EscapeEndsTheWaitAndDropsTheQueue) {
  for (int i = 0; i < 14; ++i) ASSERT_EQ(sound("1,-15,52,255"), kNoError);
  type_ahead("{ESC}");
  // SOUND returns without an error, and its own note is not queued either, since all 14 entries
  // are free. Escape stays pending in the flags for later handling.
  ASSERT_EQ(sound("1,-15,52,3"), kNoError);
  EXPECT_EQ(adval(), 14);
  EXPECT_TRUE(flags() & status::kEscapePending);
}

TEST_F(Sound, AWaitNothingCanEndFinishesTheRun) {
  for (int i = 0; i < 14; ++i) ASSERT_EQ(sound("1,-15,52,255"), kNoError);
  // No key is waiting and the first note lasts 255 ticks, not 3 as above. The exit is an exception
  // that passes through run, so no error number comes back.
  EXPECT_THROW(sound("1,-15,52,3"), InterpreterExit);
}

TEST_F(Sound, PokedPointersKeepThePlayerBounded) {
  ASSERT_EQ(sound("1,-15,52,3"), kNoError);
  // At 0xFFFF a three-byte entry would run over the end of the 64K memory. The pitches heard are
  // not checked: the test passes when ticks returns for each of the pointers.
  for (uint16_t read : {uint16_t(0x0371), uint16_t(0xFFFF), uint16_t(0x039C), uint16_t(0x0000)}) {
    in.mem.set_word(ws::kSoundReadPointer, read);
    ticks(2);  // plays whatever it finds, and returns
  }
  SUCCEED();
}

}  // namespace
}  // namespace kvo::test
