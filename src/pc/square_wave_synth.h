// Turns a level that changes at given instants (the loudspeaker's input:
// 0 off, 1 pushed out, values between for waves too fast to follow) into
// band-limited samples.
//
// Each change of level is placed as a band-limited step (a windowed-sinc
// impulse, integrated), at its exact fractional sample position, so that
// high notes keep their pitch instead of aliasing into noise. A DC blocker
// then stands in for the speaker cone, which cannot hold a constant push:
// switching the speaker on or off gives the soft thump a real one gives,
// and silence is 0.
//
// Times are sample positions counted from the start of the recording.
// Changes must come in time order (earlier ones are moved up to the last
// one). Samples are handed to the sinks a little behind the latest change
// (half the step's width); finish() hands over the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/sample_sink.h"

namespace kvo {

class SquareWaveSynth {
 public:
  // Width of a band-limited step, in samples.
  static constexpr int kStepTaps = 32;

  SquareWaveSynth();

  void add_sink(SampleSink* sink) { sinks_.push_back(sink); }
  bool has_sinks() const { return !sinks_.empty(); }

  double level() const { return level_; }
  // The input level becomes `level` at sample time `at`.
  void set_level(double at, double level);
  // Hands over every sample that no change at `at` or later can touch.
  void render_until(double at);
  // Hands over every sample up to `at` and the tail of the last step.
  void finish(double at);
  // Samples handed over so far.
  int64_t samples_written() const { return emitted_; }

 private:
  static constexpr int kPhases = 64;
  static constexpr int kRingSize = 256;  // a power of two above 2 x kStepTaps
  static constexpr int kOutputChunk = 512;

  void emit_until(int64_t end);
  void flush_output();

  std::array<std::array<float, kStepTaps>, kPhases + 1> kernel_{};
  std::array<double, kRingSize> deltas_{};
  std::array<int16_t, kOutputChunk> output_{};
  size_t output_count_ = 0;
  std::vector<SampleSink*> sinks_;
  double level_ = 0;
  double last_change_ = 0;
  int64_t emitted_ = 0;  // the next sample to hand over
  double integral_ = 0;  // the band-limited input level at emitted_
  double blocker_in_ = 0, blocker_out_ = 0;
};

}  // namespace kvo
