// The headless front end: standard input is typed, the screen's text goes
// to standard output as a transcript.
//
// Keys are the key script (--keys) followed by every byte of standard
// input, typed deterministically (see scripted_keys.h). When they are used
// up and the interpreter waits for a key, Keyboard::wait_for_key returns
// false and the interpreter ends with status 0. Every byte the VDU driver
// shows arrives through the teletype channel (PcModel::teletype) and goes into the transcript
// (see transcript.h).
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "front/scripted_keys.h"
#include "front/transcript.h"
#include "pc/pc_model.h"

namespace kvo {

struct HeadlessOptions {
  std::string keys_file;    // --keys: a key script typed before standard input; empty for none
  std::string screen_file;  // --screen: where finish() writes the final text screen; empty for none
  std::istream* input = nullptr;   // typed after the script; null means standard input
  std::ostream* output = nullptr;  // the transcript; null means standard output
};

class HeadlessFrontEnd {
 public:
  // The text screen as rows of code page 437 bytes (25 rows in the text
  // modes), supplied by the video adapter for --screen.
  using TextRows = std::function<std::vector<std::string>()>;

  HeadlessFrontEnd(PcModel& pc, HeadlessOptions options);
  ~HeadlessFrontEnd();  // detaches from the model
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  // Reads the key script and connects to the keyboard and the teletype channel.
  // False with a message ("FILE:LINE: unknown key {F13}", or why the file
  // could not be read) when the script cannot be used; nothing is attached.
  bool attach(std::string& error);

  void set_text_rows(TextRows rows) { text_rows_ = std::move(rows); }

  // At the end of the run: writes the unfinished last line of the
  // transcript and the --screen file. False with a message when the
  // transcript or the screen could not be written. Detaches from the model; calling it again does nothing.
  bool finish(std::string& error);

 private:
  void detach();
  bool write_screen(std::string& error) const;

  PcModel& pc_;
  HeadlessOptions options_;
  std::ostream& out_;
  Transcript transcript_;
  std::unique_ptr<ScriptedKeySource> keys_;
  TextRows text_rows_;
  bool attached_ = false;
};

}  // namespace kvo
