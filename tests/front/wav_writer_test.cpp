// The --wav recording's file: its header, its samples, and failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "front/wav_writer.h"

namespace kvo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so check the size before indexing into the result.
std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each byte goes through uint8_t first, because a signed char of 0xFF would widen to -1 and set
// every higher bit. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must make sure
// four bytes exist at the offset.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24);
}

TEST(WavWriter, HeaderStatesTheFormatAndTheSizes) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("kvo_wav_" + std::to_string(getpid()) + ".wav");
  std::string problem;
  {
    WavWriter wav;
    ASSERT_TRUE(wav.open(path.string(), problem)) << problem;
    const int16_t first[] = {0, 1, -1, 32767};
    const int16_t second[] = {-32768, 0x1234};
    wav.write_samples(first, 4);
    wav.write_samples(second, 2);
    ASSERT_TRUE(wav.close(problem)) << problem;
    EXPECT_TRUE(wav.close(problem));  // a second close does nothing
  }
  const std::string b = read_all(path);
  fs::remove(path);
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 56 - 8 = 48.
  EXPECT_EQ(le32(b, 4), 36u + 12u);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(b, 16), 16u);
  // Two 16-bit fields are read at once, the format in the low half and the channel count in the
  // high half.
  EXPECT_EQ(le32(b, 20), 0x00010001u);  // PCM, one channel
  EXPECT_EQ(le32(b, 24), 44100u);
  EXPECT_EQ(le32(b, 28), 88200u);
  EXPECT_EQ(le32(b, 32), 0x00100002u);  // two bytes a frame, 16 bits
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(le32(b, 40), 12u);
  // The explicit length is needed because the literal begins with a zero byte, where a plain C
  // string would end.
  EXPECT_EQ(b.substr(44), std::string("\x00\x00\x01\x00\xFF\xFF\xFF\x7F\x00\x80\x34\x12", 12));
}

TEST(WavWriter, AFileThatCannotBeCreatedIsReported) {
  WavWriter wav;
  std::string problem;
  EXPECT_FALSE(wav.open("/nonexistent-directory/x.wav", problem));
  EXPECT_NE(problem.find("/nonexistent-directory/x.wav"), std::string::npos);
  const int16_t s[] = {1};
  wav.write_samples(s, 1);  // harmless
  EXPECT_TRUE(wav.close(problem));
}

TEST(WavWriter, AFailedWriteIsReportedAtClose) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WavWriter wav;
  std::string problem;
  ASSERT_TRUE(wav.open("/dev/full", problem));
  // /dev/full opens normally and refuses the data with a no-space error, so the failure can only
  // show after open has succeeded.
  std::vector<int16_t> s(100000, 7);
  wav.write_samples(s.data(), s.size());
  EXPECT_FALSE(wav.close(problem));
  EXPECT_NE(problem.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace kvo
