// Speed of the speaker's synthesiser: seconds of sound rendered per second
// of host time, for a low note, the highest note of the pitch table and a
// wave too fast to hear, each recorded to a sink that keeps nothing.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "pc/pc_model.h"

namespace {

class Discard : public kvo::SampleSink {
 public:
  uint64_t samples = 0;
  void write_samples(const int16_t*, size_t count) override { samples += count; }
};

double realtime_factor(uint32_t divisor) {
  kvo::PcModel pc;
  Discard sink;
  pc.speaker.add_sink(&sink);
  pc.bus.out8(0x43, 0xB6);
  pc.bus.out8(0x42, uint8_t(divisor));
  pc.bus.out8(0x42, uint8_t(divisor >> 8));
  pc.bus.out8(0x61, 3);
  constexpr int kSeconds = 60;
  const auto start = std::chrono::steady_clock::now();
  pc.clock.wait_until(kSeconds * 1'000'000);  // the virtual clock: every tick at once
  pc.speaker.finish();
  const double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return double(sink.samples) / kvo::kSpeakerSampleRate / host;
}

}  // namespace

int main() {
  struct Case {
    const char* name;
    uint32_t divisor;
  } cases[] = {{"123.5 Hz", 9664}, {"4910 Hz", 243}, {"59.7 kHz", 20}};
  for (const Case& c : cases) std::printf("%-10s %8.0f x real time\n", c.name, realtime_factor(c.divisor));
}
