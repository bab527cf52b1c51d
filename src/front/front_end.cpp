#include "front/front_end.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include <cstdio>
#include <cstdlib>

#include "front/headless.h"
#include "front/png_writer.h"
#include "front/terminal_front_end.h"

namespace kvo {

namespace {

// SIGINT and SIGTERM: the handler only asks the interpreter to stop. The
// processor looks at the request within a slice of machine code, BASIC at
// every statement and Escape poll; the interpreter then ends with status
// 130, its channels flushed and closed and its transcript and screen files
// written. A second signal while a stop is pending takes its default course.
std::atomic<PcModel*> g_signalled_pc{nullptr};
constexpr int kStopSignals[] = {SIGINT, SIGTERM};

void on_stop_signal(int sig) {
  PcModel* pc = g_signalled_pc.load();
  if (pc != nullptr && !pc->stop_request.exchange(true)) return;
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_stop_signals(PcModel& pc) {
  g_signalled_pc = &pc;
  for (int sig : kStopSignals) {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(sig, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;  // nohup and the like
    sigaction(sig, &action, nullptr);
  }
}

class HeadlessAdapter : public FrontEnd {
 public:
  HeadlessAdapter(PcModel& pc, HeadlessOptions options) : headless_(pc, std::move(options)) {
    headless_.set_text_rows([&pc] { return pc.video.text_rows(); });
    install_stop_signals(pc);
  }

  bool attach(std::string& problem) { return headless_.attach(problem); }

  void finish() override {
    std::string problem;
    if (!headless_.finish(problem)) {
      std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
      failed_ = true;
    }
  }
  bool output_failed() const override { return failed_; }

 private:
  HeadlessFrontEnd headless_;
  bool failed_ = false;
};

class TerminalAdapter : public FrontEnd {
 public:
  TerminalAdapter(PcModel& pc, TerminalOptions options) : pc_(pc), terminal_(pc, options) {}

  bool start(std::string& problem) { return terminal_.start(problem); }
  bool needs_main_thread() const override { return true; }
  // Once the terminal is done with, machine code that never returns must
  // not keep the process alive.
  void run() override {
    terminal_.run();
    pc_.stop_request = true;
  }
  void interpreter_ended() override { terminal_.stop(); }
  void finish() override { terminal_.finish(); }

 private:
  PcModel& pc_;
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
