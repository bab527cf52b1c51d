// Where the loudspeaker's sound goes: 16-bit mono samples at 44,100 Hz,
// handed over in order as they are made (a WAV recording, an audio device).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvo {

constexpr uint32_t kSpeakerSampleRate = 44'100;

class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void write_samples(const int16_t* samples, size_t count) = 0;
};

}  // namespace kvo
