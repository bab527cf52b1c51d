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
  // The main thread's work while the interpreter runs; returns once
  // interpreter_ended() has been called (at once if there is nothing to do).
  virtual void run() {}
  // Called on the interpreter thread when the interpreter has returned.
  virtual void interpreter_ended() {}
  // After the interpreter has ended: final screen files, terminal restored.
  virtual void finish() = 0;
  // After finish(): true when output the user relies on (the headless
  // transcript) could not be written, so the run must not end with status 0.
  virtual bool output_failed() const { return false; }
};

// Writes the final frame of the video adapter to a PNG file (--png); call
// it once the interpreter has ended. False with a message on failure.
bool save_final_frame(PcModel& pc, const std::string& path, std::string& problem);

// The front end the options ask for (or the best available: the terminal
// when standard input and output are terminals and no key script is to be
// typed, else headless); null with a message in `problem` when it cannot start.
std::unique_ptr<FrontEnd> make_front_end(PcModel& pc, const FrontEndOptions& options, std::string& problem);

}  // namespace kvo
