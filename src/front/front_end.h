// Front ends show the PC model's screen and feed its keyboard; they never
// touch interpreter state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc/pc_model.h"

namespace kvo {

enum class FrontEndKind { kAuto, kHeadless, kTerminal, kWindow };

struct FrontEndOptions {
  FrontEndKind kind = FrontEndKind::kAuto;
  bool virtual_clock = false;
  std::string key_script;
  std::string screen_file;
  std::string png_file;
  std::string printer_file;
  std::string sandbox_dir;
  std::vector<std::string> drives;  // "X=DIR"
  std::string wav_file;             // --wav: record the speaker
  bool audio_on = false;            // --audio: play the speaker in a headless run too
  bool audio_off = false;           // --no-audio: never play the speaker
  std::string program;      // the command tail, for the window's title
  bool smooth = false;      // the window scales smoothly, not by whole steps
  bool fullscreen = false;  // the window starts full screen
  std::string terminal_graphics = "auto";  // --terminal-graphics (terminal_graphics.h)
};

// The interpreter runs on a thread of its own; the main thread calls run()
// meanwhile, and finish() once the interpreter thread has ended.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // True when run() must go on while the interpreter runs (it reads the
  // keys the interpreter waits for), so the interpreter cannot simply run
  // on the main thread instead.
  virtual bool needs_main_thread() const { return false; }
  // True for front ends a person watches (terminal, window): they play
  // the speaker unless told not to.
  virtual bool interactive() const { return false; }
  // The main thread's work while the interpreter runs; returns once
  // interpreter_ended() has been called (at once if there is nothing to do).
  virtual void run() {}
  // Called on the interpreter thread when the interpreter has returned.
  virtual void interpreter_ended() {}
  // After the interpreter has ended: final screen files, terminal restored.
  virtual void finish() = 0;
  // After finish(): false when output the user relies on (the headless
  // transcript, --screen) could not be written (finish() has said why on
  // standard error), so the run must not end with status 0.
  virtual bool finished_ok() const { return true; }
  // kvobasic's exit status, given the interpreter's (a window closed by
  // its user ends kvobasic as *BYE does, with 0).
  virtual int exit_status(int interpreter_status) const { return interpreter_status; }
};

// Writes the final frame of the video adapter to a PNG file (--png); call
// it once the interpreter has ended. False with a message on failure.
bool save_final_frame(PcModel& pc, const std::string& path, std::string& problem);

// The front end the options ask for, or the best available: the window when
// this build has one, a display is there and SDL opens it; else the
// terminal when standard input and output are terminals; else headless.
// Neither the window nor the terminal is chosen by itself when a key script
// is to be typed, and the window not when standard input is a pipe or a
// file (its bytes are meant to be typed). Null with a message in `problem`
// when the front end asked for cannot start.
std::unique_ptr<FrontEnd> make_front_end(PcModel& pc, const FrontEndOptions& options, std::string& problem);

}  // namespace kvo
