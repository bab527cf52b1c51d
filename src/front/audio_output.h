// Where the speaker's sound goes for one run: a --wav recording, and the
// computer's own audio through SDL2. Sound is played by default in the
// terminal and the window, and in a headless run only when asked (--audio);
// --no-audio keeps every run silent. start() before the interpreter runs,
// finish() after it has ended.
#pragma once

#include <memory>
#include <string>

#include "front/audio_sdl.h"
#include "front/wav_writer.h"
#include "pc/pc_model.h"

namespace kvo {

enum class AudioChoice { kAuto, kOn, kOff };

class AudioOutput {
 public:
  // False with a message when the recording cannot be created. A missing
  // audio device is not a failure: asked for with --audio, it is reported
  // in `warning`; otherwise the run is silent.
  bool start(PcModel& pc, const std::string& wav_file, AudioChoice choice, bool interactive,
             std::string& problem, std::string& warning);
  // Hands over the last samples, completes the recording and lets the
  // device play out. False with a message if the recording failed.
  bool finish(std::string& problem);

 private:
  PcModel* pc_ = nullptr;
  std::unique_ptr<WavWriter> wav_;
  std::unique_ptr<SdlAudio> device_;
};

}  // namespace kvo
