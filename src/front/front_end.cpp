#include "front/front_end.h"

#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>

#include <cstdio>
#include <cstdlib>

#include "front/headless.h"
#include "front/png_writer.h"
#include "front/terminal_front_end.h"
#include "front/window_front_end.h"
#include "front/window_title.h"

namespace kvo {

namespace {

// SIGINT and SIGTERM: the handler only asks the interpreter to stop. The
// processor looks at the request within a slice of machine code, BASIC at
// every statement and Escape poll; the interpreter then ends with status
// 130, its channels flushed and closed and its transcript and screen files
// written. A second signal while a stop is pending goes to the handler that
// was there before (the terminal's, which puts the terminal back first) or
// takes its default course.
std::atomic<PcModel*> g_signalled_pc{nullptr};
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
struct sigaction g_before_stop[std::size(kStopSignals)];

void on_stop_signal(int sig) {
  PcModel* pc = g_signalled_pc.load();
  if (pc != nullptr && !pc->stop_request.exchange(true)) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    if (kStopSignals[i] == sig) sigaction(sig, &g_before_stop[i], nullptr);
  raise(sig);  // delivered with the earlier handling once this one returns
}

void install_stop_signals(PcModel& pc) {
  g_signalled_pc = &pc;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    const int sig = kStopSignals[i];
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(sig, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN || previous.sa_handler == on_stop_signal) continue;  // nohup and the like
    g_before_stop[i] = previous;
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
      finished_ok_ = false;
    }
  }
  bool finished_ok() const override { return finished_ok_; }

 private:
  HeadlessFrontEnd headless_;
  bool finished_ok_ = true;
};

class TerminalAdapter : public FrontEnd {
 public:
  TerminalAdapter(PcModel& pc, TerminalOptions options) : pc_(pc), terminal_(pc, options) {}

  // The terminal's own handlers, installed as it starts, restore it on a
  // second signal; the first only stops the interpreter.
  bool start(std::string& problem) {
    if (!terminal_.start(problem)) return false;
    install_stop_signals(pc_);
    return true;
  }
  bool needs_main_thread() const override { return true; }
  bool interactive() const override { return true; }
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

class WindowAdapter : public FrontEnd {
 public:
  // How long a closed window waits for the interpreter to end before
  // kvobasic ends without it (a BASIC loop that never waits for a key).
  static constexpr auto kEndGrace = std::chrono::seconds(1);

  WindowAdapter(PcModel& pc, WindowOptions options) : window_(pc, std::move(options)) {
    install_stop_signals(pc);
  }

  bool start(std::string& problem) { return window_.start(problem); }
  bool needs_main_thread() const override { return true; }
  bool interactive() const override { return true; }
  void run() override {
    window_.run();
    if (!window_.closed()) return;
    std::unique_lock lock(mutex_);
    if (ended_changed_.wait_for(lock, kEndGrace, [this] { return ended_; })) return;
    std::_Exit(0);  // the interpreter thread still uses the window's key source: no finish()
  }
  void interpreter_ended() override {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    ended_changed_.notify_all();
    window_.stop();
  }
  void finish() override { window_.finish(); }
  int exit_status(int interpreter_status) const override { return window_.closed() ? 0 : interpreter_status; }

 private:
  WindowFrontEnd window_;
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
};

// Standard input carries bytes to type (a pipe or a file), not a person.
bool input_is_data() {
  struct stat st {};
  return fstat(STDIN_FILENO, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode));
}

bool may_choose_window(const FrontEndOptions& options) {
  if (options.kind != FrontEndKind::kAuto) return options.kind == FrontEndKind::kWindow;
  // window_available() opens SDL2: asked last, when a window is possible.
  return options.key_script.empty() && !input_is_data() &&
         (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) && window_available();
}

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
  if (may_choose_window(options)) {
    WindowOptions window;
    window.title = window_title(options.program);
    window.smooth = options.smooth;
    window.fullscreen = options.fullscreen;
    auto front = std::make_unique<WindowAdapter>(pc, window);
    if (front->start(problem)) return front;
    if (options.kind == FrontEndKind::kWindow) return nullptr;
    problem.clear();  // no window after all: the next best
  }
  if (wants_terminal(options)) {
    TerminalOptions terminal;
    terminal.depth = colour_depth_for(std::getenv("COLORTERM"), std::getenv("TERM"));
    terminal.graphics = parse_terminal_graphics(options.terminal_graphics).value_or(TerminalGraphics::kAuto);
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
