#include "pc/speaker.h"

#include <algorithm>

namespace kvo {

namespace {
constexpr double kSamplesPerMicro = kSpeakerSampleRate / 1e6;
constexpr double kSamplesPerTimerClock = double(kSpeakerSampleRate) / TimerChannel2::kInputHz;
constexpr uint8_t kRefreshBit = 0x10;
constexpr uint8_t kTimerOutputBit = 0x20;

bool wave_running(uint8_t port, const TimerChannel2& timer) {
  return (port & Speaker::kGateBit) != 0 && timer.square_wave();
}
}  // namespace

double Speaker::sample_time() {
  now_ = std::max(now_, double(clock_.event_instant()) * kSamplesPerMicro);
  return now_;
}

// Mode 3 holds the output high for the larger half of an odd count.
double Speaker::half_wave(bool high) const {
  const uint32_t n = timer_.divisor();
  const uint32_t clocks = high ? (n + 1) / 2 : n / 2;
  return std::max<uint32_t>(clocks, 1) * kSamplesPerTimerClock;
}

double Speaker::output_level() const {
  if ((port_ & kDataBit) == 0) return 0;
  if (!wave_running(port_, timer_)) return 1;
  if (wave_fast_) return double((timer_.divisor() + 1) / 2) / timer_.divisor();
  return wave_high_ ? 1 : 0;
}

void Speaker::advance_to(double at) {
  if (wave_running(port_, timer_) && !wave_fast_) {
    while (next_edge_ < at) {
      wave_high_ = !wave_high_;
      if (port_ & kDataBit) synth_.set_level(next_edge_, wave_high_ ? 1 : 0);
      next_edge_ += half_wave(wave_high_);
    }
  }
  synth_.render_until(at);
}

// A wave whose halves are shorter than a sample is far above hearing; the
// speaker cone averages it.
void Speaker::start_wave(double at) {
  wave_high_ = true;
  wave_fast_ = half_wave(false) < 1.0;
  next_edge_ = at + half_wave(true);
}

uint8_t Speaker::read_port() {
  refresh_ ^= kRefreshBit;
  const double at = sample_time();
  advance_to(at);
  const bool out = !wave_running(port_, timer_) || wave_high_;
  return uint8_t((port_ & 0x0F) | refresh_ | (out ? kTimerOutputBit : 0));
}

void Speaker::write_port(uint8_t value) {
  const double at = sample_time();
  advance_to(at);
  port_ = value;
  const bool running = wave_running(port_, timer_);
  if (running && !was_running_) start_wave(at);
  was_running_ = running;
  synth_.set_level(at, output_level());
}

// The new count applies from the next edge; a wave too fast to hear, or one
// just made audible, restarts at once.
void Speaker::timer_changed() {
  const double at = sample_time();
  advance_to(at);
  const bool running = wave_running(port_, timer_);
  if (running && (!was_running_ || wave_fast_ || half_wave(false) < 1.0)) start_wave(at);
  was_running_ = running;
  synth_.set_level(at, output_level());
}

void Speaker::tick() { advance_to(sample_time()); }

void Speaker::finish() {
  const double at = sample_time();
  advance_to(at);
  synth_.finish(at);
}

}  // namespace kvo
