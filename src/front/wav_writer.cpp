/*
 * Writes speaker samples to a WAV file whose sizes are known only at the end. open() puts down a
 * header for zero samples, write_samples() appends and counts, and close() goes back to overwrite
 * the header with the final count. Write errors collect in failed_ until close() reports them.
 */
#include "front/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace kvo {

namespace {

constexpr size_t kHeaderBytes = 44;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerSample = kBitsPerSample / 8 * kChannels;
// The RIFF sizes are 32-bit: a recording stops growing at the largest
// data size they can state.
constexpr uint64_t kMaxSamples = (std::numeric_limits<uint32_t>::max() - kHeaderBytes) / kBytesPerSample;

// WAV numbers are little-endian; storing byte by byte gives that order on any host, so 0xAC44
// becomes 44 AC.
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, uint16_t(v));
  put16(p + 2, uint16_t(v >> 16));
}

std::array<uint8_t, kHeaderBytes> header(uint32_t samples) {
  std::array<uint8_t, kHeaderBytes> h{};
  const uint32_t data_bytes = samples * kBytesPerSample;
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 plus the data. At kMaxSamples that is
  // 4294967286, which still fits in 32 bits.
  put32(&h[4], uint32_t(kHeaderBytes - 8 + data_bytes));
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put32(&h[16], 16);
  put16(&h[20], kPcm);
  put16(&h[22], kChannels);
  put32(&h[24], kSpeakerSampleRate);
  put32(&h[28], kSpeakerSampleRate * kBytesPerSample);
  put16(&h[32], uint16_t(kBytesPerSample));
  put16(&h[34], kBitsPerSample);
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], data_bytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() {
  // A failure found here is lost; a caller that wants to hear of it calls close() first.
  std::string ignored;
  close(ignored);
}

bool WavWriter::open(const std::string& path, std::string& problem) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    problem = path + ": " + std::strerror(errno);
    return false;
  }
  const auto h = header(0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return true;
}

void WavWriter::write_samples(const int16_t* samples, size_t count) {
  if (file_ == nullptr || failed_) return;
  std::array<uint8_t, 1024> bytes;
  while (count > 0 && samples_ < kMaxSamples) {
    // At most 512 samples go out per round, and samples beyond kMaxSamples are dropped without an
    // error.
    const size_t n = std::min({count, bytes.size() / 2, size_t(kMaxSamples - samples_)});
    for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], uint16_t(samples[i]));
    if (std::fwrite(bytes.data(), 2, n, file_) != n) failed_ = true;
    samples += n;
    count -= n;
    samples_ += n;
  }
}

bool WavWriter::close(std::string& problem) {
  if (file_ == nullptr) return true;
  const auto h = header(uint32_t(samples_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_) problem = "cannot write " + path_;
  return !failed_;
}

}  // namespace kvo
