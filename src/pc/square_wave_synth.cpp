#include "pc/square_wave_synth.h"

#include <algorithm>
#include <cmath>

namespace kvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cut-off of the steps, as a fraction of the sample rate (just under the
// Nyquist limit of 0.5, so the kernel's window has room to roll off).
constexpr double kCutoff = 0.45;
// The DC blocker's corner frequency in Hz: well below the lowest note.
constexpr double kBlockerHz = 10.0;
// Full scale for a level step of 1: loud, with headroom for the blocker's overshoot.
constexpr double kGain = 0.6 * 32767.0;
constexpr int kHalfTaps = SquareWaveSynth::kStepTaps / 2;

double windowed_sinc(double x) {
  const double half = kHalfTaps;
  if (std::fabs(x) >= half) return 0;
  const double sinc = x == 0 ? 2 * kCutoff : std::sin(2 * kPi * kCutoff * x) / (kPi * x);
  const double w = 0.42 + 0.5 * std::cos(kPi * x / half) + 0.08 * std::cos(2 * kPi * x / half);
  return sinc * w;
}

}  // namespace

// kernel_[p][k]: the impulse of a change at fraction p / kPhases past a
// sample, seen by the sample k - kHalfTaps + 1 after it; each row sums to
// 1 so that a step always settles on its exact new level.
SquareWaveSynth::SquareWaveSynth() {
  for (int p = 0; p <= kPhases; ++p) {
    const double fraction = double(p) / kPhases;
    double sum = 0;
    for (int k = 0; k < kStepTaps; ++k) sum += windowed_sinc(double(k - kHalfTaps + 1) - fraction);
    for (int k = 0; k < kStepTaps; ++k)
      kernel_[p][k] = float(windowed_sinc(double(k - kHalfTaps + 1) - fraction) / sum);
  }
}

void SquareWaveSynth::set_level(double at, double level) {
  at = std::max(at, last_change_);
  last_change_ = at;
  if (level == level_) return;
  render_until(at);
  const double delta = level - level_;
  level_ = level;
  if (sinks_.empty()) return;
  const auto whole = int64_t(std::floor(at));
  const auto phase = int(std::lround((at - double(whole)) * kPhases));
  const int64_t first = whole - kHalfTaps + 1;
  const auto& row = kernel_[phase];
  for (int k = 0; k < kStepTaps; ++k) {
    const int64_t n = first + k;
    if (n < emitted_) {
      integral_ += delta * row[k];  // only when changes arrive late: fold into the present
    } else {
      deltas_[size_t(n) & (kRingSize - 1)] += delta * row[k];
    }
  }
}

void SquareWaveSynth::render_until(double at) {
  if (sinks_.empty()) {
    emitted_ = std::max(emitted_, int64_t(std::floor(at)) - kHalfTaps);
    return;
  }
  emit_until(int64_t(std::floor(at)) - kHalfTaps);
  flush_output();
}

void SquareWaveSynth::finish(double at) {
  render_until(at);
  if (sinks_.empty()) return;
  emit_until(std::max(emitted_, int64_t(std::floor(at))) + kHalfTaps);
  flush_output();
}

void SquareWaveSynth::emit_until(int64_t end) {
  static const double kBlocker = std::exp(-2 * kPi * kBlockerHz / kSpeakerSampleRate);
  while (emitted_ < end) {
    double& delta = deltas_[size_t(emitted_) & (kRingSize - 1)];
    integral_ += delta;
    delta = 0;
    blocker_out_ = integral_ - blocker_in_ + kBlocker * blocker_out_;
    blocker_in_ = integral_;
    const double sample = std::clamp(blocker_out_ * kGain, -32768.0, 32767.0);
    output_[output_count_++] = int16_t(std::lround(sample));
    ++emitted_;
    if (output_count_ == output_.size()) flush_output();
  }
}

void SquareWaveSynth::flush_output() {
  if (output_count_ == 0) return;
  for (SampleSink* sink : sinks_) sink->write_samples(output_.data(), output_count_);
  output_count_ = 0;
}

}  // namespace kvo
