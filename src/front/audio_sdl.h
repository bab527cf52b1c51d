// The speaker through SDL2's audio subsystem (only that one is opened, so
// it works without a window, in the terminal front end too). Samples are
// queued as the interpreter's ticks make them; SDL plays them on its own
// thread. SDL2 is opened with the device (sdl_library.h). Without SDL2 at
// build time or at run time, open() reports that there is no sound.
#pragma once

#include <cstdint>
#include <string>

#include "pc/sample_sink.h"

namespace kvo {

struct SdlLibrary;

// True when this build has sound and SDL2 can be opened (the first call
// opens it).
bool audio_available();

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
  // Opens the device quietly when the first sound comes (samples other
  // than silence), so that a run which never sounds maps no audio library.
  // If it cannot be opened then, the run stays silent.
  void open_on_first_sound();
  // Samples made in step with the real clock: the device's own clock
  // drifts from it, so silence is dropped to keep the delay short. (Under
  // the virtual clock every sample is kept, however far ahead.)
  void set_real_time(bool real_time) { real_time_ = real_time; }
  void write_samples(const int16_t* samples, size_t count) override;
  // Lets what is queued play out, then closes the device.
  void close();

 private:
  const SdlLibrary* sdl_ = nullptr;
  uint32_t device_ = 0;
  bool waiting_for_sound_ = false;
  bool subsystem_ = false;
  bool real_time_ = false;
};

}  // namespace kvo
