// What kvobasic records with --wav (and plays through SDL's disk audio
// driver), run headless with the virtual clock, compared tick by tick with
// the model of the player: pitch from zero crossings, durations from sample
// counts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/sound_model.h"

namespace kvo::test {
namespace {

namespace fs = std::filesystem;

constexpr double kRate = 44100;
constexpr double kTickSamples = kRate * 65536 / 1193182;
// Crossings count only past this level (full scale is 32767), so the
// ringing around a switch and the speaker's settling are not notes.
constexpr int kHysteresis = 2500;
// The start of each tick's window that is not measured: the timer takes a
// new count at the end of the half-wave in progress.
constexpr int kSettleSamples = 200;

class Recording : public ::testing::Test {
 protected:
  Recording() {
    dir_ = fs::temp_directory_path() / ("kvo_sound_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~Recording() override { fs::remove_all(dir_); }

  // Types `input` into kvobasic with `options`; returns its exit status.
  int run(const std::string& input, const std::string& options, const std::string& environment = "") {
    std::ofstream(dir_ / "input.txt") << input;
    const std::string command = "cd '" + dir_.string() + "' && " + environment + " '" + KVO_BINARY +
                                "' --headless --virtual-clock " + options + " < input.txt > out.txt 2> err.txt";
    return std::system(command.c_str());
  }
  std::string file(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<int16_t> samples_of(const std::string& bytes, size_t from) {
    std::vector<int16_t> s;
    for (size_t i = from; i + 1 < bytes.size(); i += 2)
      s.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return s;
  }
  std::vector<int16_t> wav(const std::string& name) {
    const std::string bytes = file(name);
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    const auto word = [&](size_t at) { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; };
    EXPECT_EQ(word(20), 1);       // PCM
    EXPECT_EQ(word(22), 1);       // mono
    EXPECT_EQ(word(24), 44100);   // rate (low word; high word 0)
    EXPECT_EQ(word(34), 16);      // bits
    EXPECT_EQ(uint32_t(word(40) | word(42) << 16), bytes.size() - 44);
    return samples_of(bytes, 44);
  }

  fs::path dir_;
};

// The first sample of the first note.
size_t onset(const std::vector<int16_t>& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 2 * kHysteresis) return i > 4 ? i - 4 : 0;
  return s.size();
}

// Hz of the tone in s[a, b) from its rising crossings, or 0 for silence.
double measured_hz(const std::vector<int16_t>& s, size_t a, size_t b) {
  bool low = false;
  double first = -1, last = -1;
  int rises = 0;
  for (size_t i = a; i < b && i < s.size(); ++i) {
    if (s[i] < -kHysteresis) low = true;
    if (low && s[i] > kHysteresis) {
      low = false;
      // Back to where it crossed zero.
      size_t j = i;
      while (j > a && s[j - 1] > 0) --j;
      const double at = j > a ? double(j - 1) + double(s[j - 1]) / double(s[j - 1] - s[j]) : double(j);
      if (first < 0) first = at;
      last = at;
      ++rises;
    }
  }
  return rises < 3 ? 0 : (rises - 1) * kRate / (last - first);
}

// The pitch of each tick from the first note on: the model's pitch whose
// tone is within 1%, kSilent, or -1000 - Hz for a tone that matches neither.
std::vector<int> heard_ticks(const std::vector<int16_t>& s, const std::vector<int>& expected) {
  std::vector<int> heard;
  const size_t start = onset(s);
  for (size_t t = 0; t < expected.size(); ++t) {
    const auto a = size_t(double(start) + double(t) * kTickSamples);
    const auto b = size_t(double(start) + double(t + 1) * kTickSamples);
    const double hz = measured_hz(s, a + kSettleSamples, b);
    if (hz == 0) {
      heard.push_back(kSilent);
    } else if (expected[t] != kSilent && std::fabs(hz - model_hz(expected[t])) < model_hz(expected[t]) * 0.01) {
      heard.push_back(expected[t]);
    } else {
      heard.push_back(-1000 - int(hz));
    }
  }
  return heard;
}

struct Case {
  const char* name;
  std::string input;
  std::vector<ModelNote> notes;  // as heard from the first note on
  std::vector<ModelEnvelope> envelopes;
};

TEST_F(Recording, NotesTickByTick) {
  const ModelEnvelope sweep{1, {4, -4, 0}, {10, 10, 0}};
  const ModelEnvelope once{129, {4, -4, 0}, {10, 10, 0}};
  const Case cases[] = {
      {"middle C for 18 ticks", "SOUND 1,-15,52,18\n", {{18, 52, -15}}, {}},
      {"a rest and a note of duration 0",
       "SOUND 1,-15,52,3:SOUND 1,0,0,4:SOUND 1,-15,100,0:SOUND 1,-15,88,3\n",
       {{3, 52, -15}, {4, 0, 0}, {3, 88, -15}},
       {}},
      {"fifteen notes, the fifteenth waiting for room", "FOR I=1 TO 15:SOUND 1,-15,4*I,2:NEXT\n",
       {{2, 4, -1}, {2, 8, -1}, {2, 12, -1}, {2, 16, -1}, {2, 20, -1}, {2, 24, -1}, {2, 28, -1}, {2, 32, -1},
        {2, 36, -1}, {2, 40, -1}, {2, 44, -1}, {2, 48, -1}, {2, 52, -1}, {2, 56, -1}, {2, 60, -1}},
       {}},
      {"SOUND &11 flushes the queue",
       "SOUND 1,-15,52,4:SOUND 1,-15,60,50:REPEAT UNTIL ADVAL(-1)=13:SOUND &11,-15,88,4\n",
       {{4, 52, -15}, {1, 60, -15}, {4, 88, -15}},
       {}},
      {"a repeating sweep", "ENVELOPE 1,1,4,-4,0,10,10,0,0,0,0,0,0,0:SOUND 1,1,100,30\n", {{30, 100, 1}}, {sweep}},
      {"a sweep that runs once", "ENVELOPE 2,129,4,-4,0,10,10,0,0,0,0,0,0,0:SOUND 1,2,100,30\n",
       {{30, 100, 2}}, {sweep, once}},
      {"*FX 15 silences",
       "10 SOUND 1,-15,52,4:SOUND 1,-15,88,255\n20 REPEAT UNTIL ADVAL(-1)=13\n30 *FX 15\n"
       "40 T=TIME:REPEAT UNTIL TIME>T+30\nRUN\n",
       {{4, 52, -15}, {5, 0, 0}},  // the endless note is cut within its first tick
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.input, "--wav sound.wav"), 0) << file("err.txt");
    const std::vector<int16_t> s = wav("sound.wav");
    int ticks = 2;  // and silence after
    for (const ModelNote& n : c.notes) ticks += n.duration;
    const std::vector<int> expected = model_ticks(c.notes, c.envelopes, ticks);
    EXPECT_EQ(heard_ticks(s, expected), expected);
  }
}

TEST_F(Recording, ANoteProgrammedThroughThePorts) {
  // Divisor &11A9 (263.9 Hz) for 22 centiseconds, then the speaker off.
  ASSERT_EQ(run("PUT &43,&B6:PUT &42,&A9:PUT &42,&11:PUT &61,GET(&61) OR 3:T=TIME:REPEAT UNTIL TIME>=T+22:"
                "PUT &61,GET(&61) AND &FC:T=TIME:REPEAT UNTIL TIME>=T+10\n",
                "--wav port.wav"),
            0)
      << file("err.txt");
  const std::vector<int16_t> s = wav("port.wav");
  const size_t start = onset(s);
  ASSERT_LT(start, s.size());
  // The last swing through zero; after it the speaker settles without one.
  size_t end = start;
  int side = 0;
  for (size_t i = start; i < s.size(); ++i) {
    const int now = s[i] > kHysteresis ? 1 : s[i] < -kHysteresis ? -1 : 0;
    if (now != 0 && now != side) {
      side = now;
      end = i;
    }
  }
  // 21 to 22 centiseconds (TIME was read within one), to a half-wave.
  EXPECT_NEAR(double(end - start) / kRate, 0.218, 0.006);
  EXPECT_NEAR(measured_hz(s, start + kSettleSamples, end), 1193180.0 / 0x11A9, 1.0);
}

TEST_F(Recording, ARecordingThatCannotBeMadeStopsTheStart) {
  const int status = run("PRINT 1\n", "--wav /nonexistent-directory/x.wav");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_NE(file("err.txt").find("/nonexistent-directory/x.wav"), std::string::npos);
  EXPECT_EQ(file("out.txt"), "");
}

TEST_F(Recording, SoundReachesTheAudioDevice) {
#ifndef KVO_HAVE_SDL2
  GTEST_SKIP() << "built without SDL2";
#else
  const std::vector<ModelNote> notes{{6, 52, -15}, {6, 88, -15}, {6, 136, -15}};
  ASSERT_EQ(run("SOUND 1,-15,52,6:SOUND 1,-15,88,6:SOUND 1,-15,136,6\n", "--audio",
                "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=device.raw"),
            0)
      << file("err.txt");
  const std::vector<int16_t> s = samples_of(file("device.raw"), 0);
  const std::vector<int> expected = model_ticks(notes, {}, 18 + 2);
  EXPECT_EQ(heard_ticks(s, expected), expected);
#endif
}

}  // namespace
}  // namespace kvo::test
