// The speaker through SDL2's audio subsystem (only that one is opened, so
// it works without a window, in the terminal front end too). Samples are
// queued as the interpreter's ticks make them; SDL plays them on its own
// thread. Without SDL2 at build time, open() reports that there is no sound.
#pragma once

#include <cstdint>
#include <string>

#include "pc/sample_sink.h"

namespace kvo {

class SdlAudio : public SampleSink {
 public:
  SdlAudio() = default;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  ~SdlAudio() override;

  // Opens the default audio device; false with a message when there is
  // none. `quiet` keeps the audio libraries' own complaints off standard
  // error (they would land on the terminal's screen): for sound nobody
  // asked for explicitly.
  bool open(std::string& problem, bool quiet);
  // Samples made in step with the real clock: the device's own clock
  // drifts from it, so silence is dropped to keep the delay short. (Under
  // the virtual clock every sample is kept, however far ahead.)
  void set_real_time(bool real_time) { real_time_ = real_time; }
  void write_samples(const int16_t* samples, size_t count) override;
  // Lets what is queued play out, then closes the device.
  void close();

 private:
  uint32_t device_ = 0;
  bool subsystem_ = false;
  bool real_time_ = false;
};

}  // namespace kvo
