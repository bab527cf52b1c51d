#include "front/front_end.h"

#include <cstdio>

#include "front/headless.h"

namespace kvo {

namespace {

class HeadlessAdapter : public FrontEnd {
 public:
  HeadlessAdapter(PcModel& pc, HeadlessOptions options) : headless_(pc, std::move(options)) {
    headless_.set_text_rows([&pc] { return pc.video.text_rows(); });
  }

  bool attach(std::string& problem) { return headless_.attach(problem); }

  void finish() override {
    std::string problem;
    if (!headless_.finish(problem)) std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
  }

 private:
  HeadlessFrontEnd headless_;
};

}  // namespace

std::unique_ptr<FrontEnd> make_front_end(PcModel& pc, const FrontEndOptions& options, std::string& problem) {
  pc.clock.set_source(options.virtual_clock ? ClockSource::kVirtual : ClockSource::kHost);
  HeadlessOptions headless;
  headless.keys_file = options.key_script;
  headless.screen_file = options.screen_file;
  auto front = std::make_unique<HeadlessAdapter>(pc, headless);
  if (!front->attach(problem)) return nullptr;
  return front;
}

}  // namespace kvo
