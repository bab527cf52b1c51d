#include "front/audio_sdl.h"

#include "front/sdl_library.h"

#ifdef KVO_HAVE_SDL2
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#endif

namespace kvo {

#ifdef KVO_HAVE_SDL2

namespace {

constexpr uint32_t kBytesPerSample = 2;
// Silence put ahead of the sound whenever the device has run dry, so that
// the ticks' uneven arrival does not break it up: about 90 ms.
constexpr uint32_t kCushionSamples = 4096;
// A run far ahead of real time (the virtual clock) queues no more than a minute.
constexpr uint32_t kMaxQueuedBytes = 60 * kSpeakerSampleRate * kBytesPerSample;
constexpr uint16_t kDeviceBufferSamples = 1024;
// In step with the real clock, silence beyond this much queued is dropped: about 0.25 s.
constexpr uint32_t kMaxRealTimeQueuedBytes = 11025 * kBytesPerSample;

bool silent(const int16_t* samples, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (samples[i] != 0) return false;
  return true;
}

// Standard error pointed at /dev/null while it lives. The device is opened
// before the interpreter starts, or (opened on the first sound) while the
// terminal front end writes to standard output only: nothing else loses
// its messages.
class QuietStderr {
 public:
  explicit QuietStderr(bool quiet) {
    if (!quiet) return;
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool audio_available() { return sdl_library() != nullptr; }

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open(std::string& problem, bool quiet) {
  sdl_ = sdl_library();
  if (sdl_ == nullptr) {
    problem = "no audio: " + sdl_library_problem();
    return false;
  }
  const SdlLibrary* sdl = sdl_;
  const QuietStderr quieten(quiet);
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem = std::string("no audio: ") + sdl->GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = int(kSpeakerSampleRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  want.callback = nullptr;  // samples are queued
  device_ = sdl->OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    problem = std::string("no audio device: ") + sdl->GetError();
    close();
    return false;
  }
  sdl->PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::open_on_first_sound() { waiting_for_sound_ = true; }

void SdlAudio::write_samples(const int16_t* samples, size_t count) {
  if (device_ == 0) {
    if (!waiting_for_sound_ || silent(samples, count)) return;
    waiting_for_sound_ = false;
    std::string ignored;  // sound nobody asked for: a run without it is silent
    if (!open(ignored, true)) return;
  }
  const SdlLibrary* sdl = sdl_;
  const uint32_t queued = sdl->GetQueuedAudioSize(device_);
  if (queued >= kMaxQueuedBytes) return;
  if (real_time_ && queued >= kMaxRealTimeQueuedBytes && silent(samples, count)) return;
  if (queued == 0) {
    static const std::array<int16_t, kCushionSamples> kSilence{};
    sdl->QueueAudio(device_, kSilence.data(), uint32_t(sizeof kSilence));
  }
  sdl->QueueAudio(device_, samples, uint32_t(count * kBytesPerSample));
}

void SdlAudio::close() {
  waiting_for_sound_ = false;
  const SdlLibrary* sdl = sdl_;
  if (device_ != 0) {
    // Waits no longer than the queue lasts, plus the device's own buffer.
    const uint32_t queued = sdl->GetQueuedAudioSize(device_);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(uint64_t(queued) * 1000 / (kSpeakerSampleRate * kBytesPerSample) + 500);
    while (sdl->GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000) * kDeviceBufferSamples / kSpeakerSampleRate);
    sdl->CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

#else  // no SDL2: no sound device

bool audio_available() { return false; }

SdlAudio::~SdlAudio() = default;

bool SdlAudio::open(std::string& problem, bool) {
  problem = "no audio: built without SDL2";
  return false;
}

void SdlAudio::open_on_first_sound() {}

void SdlAudio::write_samples(const int16_t*, size_t) {}

void SdlAudio::close() {}

#endif

}  // namespace kvo
