#include "front/audio_output.h"

namespace kvo {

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
