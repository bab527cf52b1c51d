#include "front/front_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "front/headless.h"
#include "front/png_writer.h"
#include "front/terminal_front_end.h"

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

class TerminalAdapter : public FrontEnd {
 public:
  TerminalAdapter(PcModel& pc, TerminalOptions options) : terminal_(pc, options) {}

  bool start(std::string& problem) { return terminal_.start(problem); }
  bool needs_main_thread() const override { return true; }
  void run() override { terminal_.run(); }
  void interpreter_ended() override { terminal_.stop(); }
  void finish() override { terminal_.finish(); }

 private:
  TerminalFrontEnd terminal_;
};

bool wants_terminal(const FrontEndOptions& options) {
  switch (options.kind) {
    case FrontEndKind::kTerminal: return true;
    case FrontEndKind::kHeadless: return false;
    default: return options.key_script.empty() && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  }
}

}  // namespace

bool save_final_frame(PcModel& pc, const std::string& path, std::string& problem) {
  Frame frame;
  render_frame(pc.video, frame);
  if (write_png(path, frame)) return true;
  problem = "cannot write " + path;
  return false;
}

std::unique_ptr<FrontEnd> make_front_end(PcModel& pc, const FrontEndOptions& options, std::string& problem) {
  pc.clock.set_source(options.virtual_clock ? ClockSource::kVirtual : ClockSource::kHost);
  if (wants_terminal(options)) {
    TerminalOptions terminal;
    terminal.depth = colour_depth_for(std::getenv("COLORTERM"), std::getenv("TERM"));
    auto front = std::make_unique<TerminalAdapter>(pc, terminal);
    if (!front->start(problem)) return nullptr;
    return front;
  }
  HeadlessOptions headless;
  headless.keys_file = options.key_script;
  headless.screen_file = options.screen_file;
  auto front = std::make_unique<HeadlessAdapter>(pc, headless);
  if (!front->attach(problem)) return nullptr;
  return front;
}

}  // namespace kvo
