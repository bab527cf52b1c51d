// --wav FILE: records what the speaker plays as a 16-bit mono PCM WAV
// file at 44,100 Hz. The header's sizes are filled in by close().
#pragma once

#include <cstdio>
#include <string>

#include "pc/sample_sink.h"

namespace kvo {

class WavWriter : public SampleSink {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() override;

  // False with a message when the file cannot be created.
  bool open(const std::string& path, std::string& problem);
  void write_samples(const int16_t* samples, size_t count) override;
  // Completes the header and closes the file; false with a message if any
  // write failed.
  bool close(std::string& problem);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace kvo
