// The window front end: the PC's screen in a desktop window (SDL2), and
// the window's keys typed on its keyboard.
//
// Threads. The interpreter runs on its own thread and alone touches the PC
// model; it publishes pictures (window_picture.h) through the frame
// exchange from inside the keyboard callbacks (pc/queued_key_source.h), also
// during long machine-code runs, and wakes the main thread with an SDL user
// event. The main thread runs run(): it sleeps in SDL's event wait, so an
// idle program takes no processor time (it wakes only to blink the cursor
// or blinking characters), maps key events and pasted text into the key
// source's queue, and redraws when a new picture came, the window changed
// or a blink phase turned.
//
// Closing the window closes the key source and sets the PC's stop request:
// the interpreter ends at its next wait for a key, its next statement, or
// within a slice of the machine code it runs.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "front/window_picture.h"
#include "pc/pc_model.h"
#include "pc/queued_key_source.h"

union SDL_Event;
struct SDL_Keysym;
struct SDL_Rect;

namespace kvo {

struct WindowOptions {
  std::string title = "kvobasic";
  bool smooth = false;      // scale by any factor, filtered, instead of whole steps
  bool fullscreen = false;  // start full screen
};

// True when this build has the window front end and SDL2 can be opened
// (the first call opens it).
bool window_available();

class WindowFrontEnd {
 public:
  using HostClock = std::chrono::steady_clock;
  // Half periods of the display's blinking, as the CRT controller counts
  // them at 60 frames a second: the cursor every 8 frames, characters
  // every 16.
  static constexpr auto kCursorBlink = std::chrono::milliseconds(133);
  static constexpr auto kCharacterBlink = std::chrono::milliseconds(267);

  WindowFrontEnd(PcModel& pc, WindowOptions options);
  ~WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  // On the main thread: opens the window and connects to the keyboard.
  // False with a message when there is no display or SDL cannot start.
  bool start(std::string& problem);
  // On the main thread, until the window is closed or stop() is called.
  void run();
  // One turn of run(): waits up to timeout_ms (-1: until something
  // happens) for events, handles them, and redraws if anything changed.
  void pump(int timeout_ms);
  // Any thread; run() returns soon after.
  void stop();
  // True once the user has closed the window.
  bool closed() const { return closed_; }
  // On the main thread, after the interpreter thread has ended (or given
  // up on): disconnects and closes the window. Calling it again does nothing.
  void finish();

  // The window's drawable area as last presented, in output pixels (what a
  // screenshot shows). False when there is no window.
  bool read_output(Frame& out);

 private:
  struct Sdl;  // the SDL objects, kept out of this header

  void wake();
  void close();
  void handle_events(int timeout_ms);
  void handle_event(const SDL_Event& event);
  void key_down(const SDL_Keysym& key, bool repeat);
  void toggle_fullscreen();
  void paste(char* text);
  void mouse(const SDL_Event& event);
  bool cell_at(int window_x, int window_y, unsigned& column, unsigned& row) const;
  bool update_texture(bool blink_off);
  SDL_Rect on_screen(int x, int y, int width, int height) const;
  void draw_selection();
  void draw(bool blink_off, bool cursor_on);
  int milliseconds_to_next_blink() const;

  PcModel& pc_;
  WindowOptions options_;
  Sdl* sdl_ = nullptr;
  bool started_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> closed_{false};

  WindowExchange exchange_;
  WindowPublisher publisher_;
  QueuedKeySource keys_;

  // Main-thread state.
  WindowPicture picture_;
  bool draw_due_ = true;
  HostClock::time_point epoch_ = HostClock::now();
};

}  // namespace kvo
