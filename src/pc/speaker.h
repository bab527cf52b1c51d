// The PC loudspeaker and its control port 61h.
//
// Bit 0 of port 61h is the gate of timer channel 2, bit 1 lets the timer's
// output reach the speaker. With both set the speaker follows the timer's
// square wave; with bit 1 alone it is held pushed out (a click, then
// silence); with bit 1 clear it rests. The gate's rising edge restarts
// the wave on its high half; a new count takes effect at the end of the
// half-wave in progress, as on the 8253.
//
// Reads give back the bits written, bit 4 toggling on every read (the
// refresh signal that delay loops watch) and bit 5 the timer's output.
//
// Every change is placed at Clock::event_instant() (a tick's own start
// while its handler runs), so a recording has the notes' real durations
// under the virtual clock too. The sound is rendered only when a sink
// listens; tick() must be called at every timer tick (PcModel does) so
// that sinks are fed steadily.
#pragma once

#include <cstdint>

#include "pc/clock.h"
#include "pc/sample_sink.h"
#include "pc/square_wave_synth.h"
#include "pc/timer_channel2.h"

namespace kvo {

class Speaker {
 public:
  static constexpr uint16_t kControlPort = 0x61;
  static constexpr uint8_t kGateBit = 0x01;
  static constexpr uint8_t kDataBit = 0x02;

  Speaker(Clock& clock, const TimerChannel2& timer) : clock_(clock), timer_(timer) {}
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  uint8_t read_port();
  void write_port(uint8_t value);
  // Channel 2 has been given a new count or mode.
  void timer_changed();

  // Brings the sound up to the current tick.
  void tick();
  // Brings the sound up to now and hands the sinks everything (end of run).
  void finish();

  void add_sink(SampleSink* sink) { synth_.add_sink(sink); }
  bool has_sinks() const { return synth_.has_sinks(); }
  // True while the speaker plays the timer's wave (both port bits set).
  bool sounding() const { return (port_ & (kGateBit | kDataBit)) == (kGateBit | kDataBit); }

 private:
  double sample_time();
  // Places the wave's edges before `at` and renders up to it.
  void advance_to(double at);
  void start_wave(double at);
  double half_wave(bool high) const;  // samples
  double output_level() const;

  Clock& clock_;
  const TimerChannel2& timer_;
  SquareWaveSynth synth_;
  uint8_t port_ = 0;
  uint8_t refresh_ = 0;
  bool was_running_ = false;  // the gate was open on a square wave
  bool wave_high_ = true;     // the timer's output
  bool wave_fast_ = false;  // the wave is above hearing: the speaker takes its average
  double next_edge_ = 0;    // sample time of the next edge while the wave runs
  double now_ = 0;
};

}  // namespace kvo
