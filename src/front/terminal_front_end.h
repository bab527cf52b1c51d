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
// The interpreter thread publishes from the keyboard callbacks and, during
// long work, from the PC model's display_refresh (each slice of machine
// code, each Escape poll), so the picture stays live.
//
// Escape pressed twice within kEscapeStopWindow while machine code runs
// stops the processor: the call ends with the Escape error.
//
// External commands get the terminal (Dos's TerminalLender): the main
// thread leaves the alternate screen and raw mode and stops reading input
// until the command has ended and a key has been pressed to come back.
//
// When the input ends (a pipe's end, or the terminal hangs up) the key
// source is closed, and the interpreter ends at its next wait for a key.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "front/terminal_cell_grid.h"
#include "front/terminal_cells.h"
#include "front/terminal_colour.h"
#include "front/terminal_graphics.h"
#include "front/terminal_image.h"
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
  TerminalGraphics graphics = TerminalGraphics::kAuto;
};

class TerminalFrontEnd : private TerminalLender {
 public:
  using HostClock = std::chrono::steady_clock;
  static constexpr auto kFrameInterval = std::chrono::milliseconds(33);
  static constexpr auto kBellInterval = std::chrono::milliseconds(250);
  static constexpr auto kEscapeStopWindow = std::chrono::seconds(1);
  // The stand-ins for Shift on its own and for holding Ctrl+Shift, which
  // terminals do not report: F12 and F11 (which the interpreter ignores).
  static constexpr uint8_t kShiftTapScan = 0x86;
  static constexpr uint8_t kCtrlShiftHoldScan = 0x85;
  // A look at the shift state this recent, with the screen unchanged for
  // kStillScreen, means a wait for Shift: the bottom row says which key.
  static constexpr auto kShiftWatchWindow = std::chrono::milliseconds(250);
  static constexpr auto kStillScreen = std::chrono::milliseconds(300);
  static constexpr auto kStatusCheckInterval = std::chrono::milliseconds(100);

  TerminalFrontEnd(PcModel& pc, TerminalOptions options);
  ~TerminalFrontEnd() override;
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

  // The way graphics modes are shown, once start() has chosen (an image
  // protocol turns to symbols at the first graphics picture when libchafa
  // cannot be opened).
  TerminalGraphics graphics() const { return graphics_; }

 private:
  enum class Lending : uint8_t { kHeld, kLent };

  // TerminalLender, on the interpreter thread.
  bool lend() override;
  void take_back() override;
  bool request_lending(Lending wanted);

  void probe_terminal();
  void choose_graphics();
  bool uses_images();
  void wake();
  void read_input();
  void push_keys();
  void handle_wake();
  void handle_lending();
  void expire_escape();
  void draw();
  void draw_image();
  void ring_bell();
  void update_status_line();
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

  // Lending the terminal: the interpreter thread asks, the main thread does.
  std::mutex lending_mutex_;
  std::condition_variable lending_done_;
  Lending lending_wanted_ = Lending::kHeld;
  Lending lending_ = Lending::kHeld;

  // Main-thread state.
  TerminalGraphics graphics_ = TerminalGraphics::kSymbols;
  bool attributes_offer_sixel_ = false;
  std::unique_ptr<TerminalImage> image_;  // for an image protocol
  ScreenSnapshot snapshot_;
  CellComposer composer_;
  CellGrid cells_;
  std::string output_;
  std::vector<KeyEvent> decoded_;
  bool input_open_ = true;
  bool draw_due_ = true;
  HostClock::time_point last_draw_{};
  HostClock::time_point last_screen_change_{};
  bool status_shown_ = false;
  bool hold_shown_ = false;
  HostClock::time_point escape_deadline_{};
  HostClock::time_point last_escape_{};
  bool escape_seen_ = false;
  uint32_t bells_rung_ = 0;
  bool bells_known_ = false;
  HostClock::time_point last_bell_{};
  // The image shown (image protocols): its frame and place.
  Frame image_frame_;
  bool image_shown_ = false;
  unsigned image_columns_ = 0;
  unsigned image_rows_ = 0;
  unsigned terminal_columns_ = 80;
  unsigned terminal_rows_ = 24;
};

}  // namespace kvo
