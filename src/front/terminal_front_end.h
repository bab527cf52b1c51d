// The terminal front end: the PC's screen drawn in the terminal the
// interpreter was started in, and the terminal's keys typed on its keyboard.
//
// Threads. The interpreter runs on its own thread and alone touches the PC
// model. The main thread runs run(): it waits (poll) on the terminal's
// input and on a wake-up pipe, decodes keys into the key source's queue
// (terminal_key_source.h), and draws the newest screen snapshot that the
// interpreter thread published (terminal_screen_exchange.h), at most about
// 30 times a second. Signal handlers and the interpreter thread wake it
// through the pipe; stop() ends run() from any thread.
//
// When the input ends (a pipe's end, or the terminal hangs up) the key
// source is closed, and the interpreter ends at its next wait for a key.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "front/terminal_cell_grid.h"
#include "front/terminal_colour.h"
#include "front/terminal_key_source.h"
#include "front/terminal_keys.h"
#include "front/terminal_renderer.h"
#include "front/terminal_screen_exchange.h"
#include "front/terminal_snapshot.h"
#include "pc/pc_model.h"

namespace kvo {

struct TerminalOptions {
  int input_fd = 0;
  int output_fd = 1;
  ColourDepth depth = ColourDepth::k16;
};

class TerminalFrontEnd {
 public:
  using HostClock = std::chrono::steady_clock;
  static constexpr auto kFrameInterval = std::chrono::milliseconds(33);

  TerminalFrontEnd(PcModel& pc, TerminalOptions options);
  ~TerminalFrontEnd();
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  // Takes over the terminal and connects to the keyboard and the screen.
  // False with a message when it cannot.
  bool start(std::string& problem);
  // On the main thread, until stop().
  void run();
  // Any thread; run() returns soon after.
  void stop();
  // After the interpreter thread has ended: disconnects and gives the
  // terminal back as it was. Calling it again does nothing.
  void finish();

 private:
  void wake();
  void read_input();
  void handle_wake();
  void expire_escape();
  void draw();
  void write_output(const std::string& bytes);
  int milliseconds_until(HostClock::time_point t) const;

  PcModel& pc_;
  TerminalOptions options_;
  int wake_read_ = -1;
  int wake_write_ = -1;
  bool started_ = false;
  std::atomic<bool> stopping_{false};

  ScreenExchange exchange_;
  ScreenPublisher publisher_;
  TerminalKeySource keys_;
  TerminalKeyDecoder decoder_;
  TerminalRenderer renderer_;

  // Main-thread state.
  ScreenSnapshot snapshot_;
  CellGrid cells_;
  std::string output_;
  std::vector<KeyEvent> decoded_;
  bool input_open_ = true;
  bool draw_due_ = true;
  HostClock::time_point last_draw_{};
  HostClock::time_point escape_deadline_{};
};

}  // namespace kvo
