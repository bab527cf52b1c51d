#include "front/audio_output.h"

#include "front/sdl_library.h"

namespace kvo {

namespace {

// True when SDL2 is open already (the window's): the device is opened at
// once then, before the interpreter's thread starts.
bool sdl_open() {
#ifdef KVO_HAVE_SDL2
  return sdl_library_open();
#else
  return true;
#endif
}

}  // namespace

bool AudioOutput::start(PcModel& pc, const std::string& wav_file, AudioChoice choice, bool interactive,
                        std::string& problem, std::string& warning) {
  pc_ = &pc;
  if (!wav_file.empty()) {
    wav_ = std::make_unique<WavWriter>();
    if (!wav_->open(wav_file, problem)) return false;
    pc.speaker.add_sink(wav_.get());
  }
  const bool play = choice == AudioChoice::kOn || (choice == AudioChoice::kAuto && interactive);
  if (play) {
    device_ = std::make_unique<SdlAudio>();
    if (choice == AudioChoice::kAuto && !sdl_open()) {
      // Sound nobody asked for costs the audio libraries only once it sounds.
      device_->set_real_time(!pc.clock.is_virtual());
      device_->open_on_first_sound();
      pc.speaker.add_sink(device_.get());
      return true;
    }
    std::string why;
    if (device_->open(why, choice != AudioChoice::kOn)) {
      device_->set_real_time(!pc.clock.is_virtual());
      pc.speaker.add_sink(device_.get());
    } else {
      device_.reset();
      if (choice == AudioChoice::kOn) warning = why;
    }
  }
  return true;
}

bool AudioOutput::finish(std::string& problem) {
  if (pc_ == nullptr) return true;
  pc_->speaker.finish();
  if (device_) device_->close();
  return !wav_ || wav_->close(problem);
}

}  // namespace kvo
