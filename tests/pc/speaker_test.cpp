// Timer channel 2, port 61h and the sound the speaker makes from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pc/pc_model.h"

namespace kvo {
namespace {

constexpr double kPi = 3.14159265358979323846;

class Capture : public SampleSink {
 public:
  std::vector<int16_t> samples;
  void write_samples(const int16_t* s, size_t n) override { samples.insert(samples.end(), s, s + n); }
};

// A PC whose speaker is recorded.
struct Rig {
  Rig() { pc.speaker.add_sink(&capture); }

  void out(uint16_t port, uint8_t v) { pc.bus.out8(port, v); }
  uint8_t in(uint16_t port) { return pc.bus.in8(port); }
  // 0xB6 selects channel 2, low byte then high byte, square wave mode, so the two data writes must
  // follow in that order.
  void load(uint32_t divisor) {
    out(0x43, 0xB6);
    out(0x42, uint8_t(divisor));
    out(0x42, uint8_t(divisor >> 8));
  }
  // Bit 0 gates the timer channel and bit 1 lets its output through to the speaker. Reading the
  // port first keeps its other bits.
  void speaker_on() { out(0x61, uint8_t(in(0x61) | 3)); }
  void speaker_off() { out(0x61, uint8_t(in(0x61) & ~3)); }
  void wait_ms(int ms) { pc.clock.wait_until(pc.clock.now() + ms * 1000); }
  // finish comes first so that the sound up to the present is in the capture. At 44.1 samples a
  // millisecond, 50 ms is index 2205. The end is clipped to what was recorded, but from_ms must
  // lie inside it.
  std::vector<double> recorded(int from_ms, int to_ms) {
    pc.speaker.finish();
    const auto a = size_t(from_ms * 44.1), b = std::min(capture.samples.size(), size_t(to_ms * 44.1));
    return {capture.samples.begin() + long(a), capture.samples.begin() + long(b)};
  }

  PcModel pc;
  Capture capture;
};

class SpeakerTest : public ::testing::Test, public Rig {};

// Frequency from the first and last rising zero crossings, interpolated.
double frequency(const std::vector<double>& s) {
  double first = -1, last = -1;
  int rises = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // For samples -100 and 300 this adds -100 / -400 = 0.25 to the earlier index. The strict
      // test on the earlier sample keeps the divisor from being zero.
      const double at = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = at;
      last = at;
      ++rises;
    }
  }
  // n rising crossings span n - 1 periods. Fewer than two give 0, which no expected pitch matches.
  return rises < 2 ? 0 : (rises - 1) * 44100.0 / (last - first);
}

// Correlates with both a cosine and a sine so that the phase of the tone does not matter. Dividing
// by the length makes results from different windows comparable.
double magnitude_at(const std::vector<double>& s, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double w = 2 * kPi * hz * double(i) / 44100.0;
    re += s[i] * std::cos(w);
    im += s[i] * std::sin(w);
  }
  return std::hypot(re, im) / double(s.size());
}

TEST(TimerChannel2, CountsInEachAccessMode) {
  struct Case {
    uint8_t control;
    std::vector<uint8_t> bytes;
    uint32_t divisor;
    uint8_t mode;
  } cases[] = {
      {0xB6, {0xA9, 0x11}, 0x11A9, 3},
      {0xB6, {0x00, 0x00}, 0x10000, 3},  // 0 is 65,536
      {0x96, {0x40}, 0x40, 3},           // low byte only
      {0xA6, {0x12}, 0x1200, 3},         // high byte only
      {0xB0, {0x34, 0x12}, 0x1234, 0},
  };
  // In the control byte the top two bits pick the channel, the next two the access mode and the
  // next three the counting mode: 0xA6 is 10 10 011 0, channel 2, high byte only, mode 3.
  for (const Case& c : cases) {
    TimerChannel2 timer;
    timer.write_control(c.control);
    for (uint8_t b : c.bytes) timer.write_data(b);
    EXPECT_EQ(timer.divisor(), c.divisor) << int(c.control);
    EXPECT_EQ(timer.mode(), c.mode);
  }
  TimerChannel2 timer;
  timer.write_control(0xB6);
  // write_data returns true once the divisor is complete, which in low-then-high access is at the
  // second byte.
  EXPECT_FALSE(timer.write_data(0x34));
  EXPECT_TRUE(timer.write_data(0x12));
  timer.write_control(0x36);  // channel 0: not this timer's business
  timer.write_control(0x80);  // latch channel 2
  EXPECT_EQ(timer.read_data(), 0x34);
  EXPECT_EQ(timer.read_data(), 0x12);
}

TEST_F(SpeakerTest, PortReadsBackAndTheRefreshBitToggles) {
  out(0x61, 0x03);
  // The two reads are separate declarators and so happen in order; bit 4 differs between them, and
  // the 0x0F mask keeps it out of the other checks.
  const uint8_t a = in(0x61), b = in(0x61);
  EXPECT_EQ(a & 0x0F, 0x03);
  EXPECT_EQ(b & 0x0F, 0x03);
  EXPECT_NE(a & 0x10, b & 0x10);
  EXPECT_TRUE(pc.speaker.sounding());
  out(0x61, 0x01);
  EXPECT_FALSE(pc.speaker.sounding());
}

TEST_F(SpeakerTest, MachineCodeProgramsTheSameTimerAndSpeaker) {
  const uint8_t code[] = {
      0xB0, 0xB6, 0xE6, 0x43,  // MOV AL,B6 ; OUT 43,AL
      0xB0, 0xA9, 0xE6, 0x42,  // MOV AL,A9 ; OUT 42,AL
      0xB0, 0x11, 0xE6, 0x42,  // MOV AL,11 ; OUT 42,AL
      0xE4, 0x61, 0x0C, 0x03,  // IN AL,61  ; OR AL,3
      0xE6, 0x61, 0xCB,        // OUT 61,AL ; RETF
  };
  constexpr uint16_t kSegment = 0x1000, kOffset = 0x3000;
  for (size_t i = 0; i < sizeof code; ++i) pc.memory.write8(linear_address(kSegment, uint16_t(kOffset + i)), code[i]);
  Registers r;
  r.cs = r.ds = r.ss = kSegment;
  r.sp = 0xFFFE;
  r.ip = kOffset;
  ASSERT_EQ(pc.cpu.call_far(r), RunStatus::kReturned);
  EXPECT_TRUE(pc.speaker.sounding());
  EXPECT_EQ(pc.timer.divisor(), 0x11A9u);
  wait_ms(300);
  // The window leaves out the first 50 ms, where the tone starts. Divisor 0x11A9 is 4521, about
  // 263.9 Hz.
  EXPECT_NEAR(frequency(recorded(50, 290)), TimerChannel2::kInputHz / double(0x11A9), 0.5);
}

TEST_F(SpeakerTest, TonesHaveTheDivisorsPitch) {
  for (uint32_t divisor : {9664u, 4561u, 2712u, 243u, 80u}) {
    SCOPED_TRACE(divisor);
    // A fresh PC for each divisor makes its recording start at 0 ms, with no earlier tone in it.
    Rig r;
    r.load(divisor);
    r.speaker_on();
    r.wait_ms(300);
    r.speaker_off();
    const double expected = TimerChannel2::kInputHz / double(divisor);
    EXPECT_NEAR(frequency(r.recorded(50, 290)), expected, expected * 0.002);
  }
}

TEST_F(SpeakerTest, HighNotesDoNotAliasIntoLowOnes) {
  load(80);  // 14,915 Hz: a naive square's third harmonic would fold down to 645 Hz
  speaker_on();
  wait_ms(300);
  const std::vector<double> s = recorded(100, 200);
  const double fundamental = magnitude_at(s, TimerChannel2::kInputHz / 80.0);
  double worst = 0;
  // A 100 ms window resolves about 10 Hz, so steps of 5 Hz leave no gap for a stray tone. The scan
  // ends well below the fundamental.
  for (double hz = 100; hz < 10000; hz += 5) worst = std::max(worst, magnitude_at(s, hz));
  // Without this floor, a nearly silent recording would make the ratio below meaningless.
  EXPECT_GT(fundamental, 2000);
  EXPECT_LT(worst, fundamental * 0.01);
}

TEST_F(SpeakerTest, WavesAboveHearingAndAnIdleSpeakerAreSilent) {
  load(20);  // 59.7 kHz
  speaker_on();
  wait_ms(400);
  speaker_off();
  wait_ms(400);
  // The first window lies in the inaudible tone and the second after switch-off, each 300 ms in so
  // that any transient has died away.
  for (const auto& [from, to] : {std::pair{300, 400}, std::pair{700, 800}}) {
    const std::vector<double> s = recorded(from, to);
    EXPECT_LT(*std::max_element(s.begin(), s.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }),
              200)
        << from;
  }
}

TEST_F(SpeakerTest, ChangingPitchDoesNotClick) {
  load(4561);
  speaker_on();
  wait_ms(200);
  load(2712);  // as the sound queue does at a new note
  wait_ms(200);
  const std::vector<double> s = recorded(0, 400);
  auto largest_jump = [&](size_t a, size_t b) {
    double m = 0;
    for (size_t i = a + 1; i < b; ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
  };
  // Close to the true sample 8820; the 441 samples (10 ms) taken on either side cover the
  // difference.
  const size_t change = 200 * 44;
  // The steepest step inside either steady tone is the yardstick, so a click would stand out as a
  // larger jump around the change.
  const double steady = std::max(largest_jump(4410, change - 441), largest_jump(change + 441, s.size()));
  EXPECT_LE(largest_jump(change - 441, change + 441), steady * 1.05);
}

}  // namespace
}  // namespace kvo
