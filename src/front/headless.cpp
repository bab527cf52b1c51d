/*
 * Runs the PC model without a display, feeding it keys and collecting what it shows. attach()
 * reads the key script first and only then hooks a key source and a byte sink into the model, so a
 * bad script leaves nothing connected. During the run, shown bytes pass through that sink to the
 * transcript. finish() unhooks both, then completes the output; attached_ makes it do nothing
 * without an earlier successful attach().
 */
#include "front/headless.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "front/cp437.h"
#include "front/key_script.h"

namespace kvo {

namespace {

bool read_file(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  text = all.str();
  return true;
}

// One screen row as UTF-8, without trailing blanks.
std::string row_text(const std::string& cells) {
  std::string text;
  // Blanks are trimmed after conversion, so trailing cells holding byte 0, whose glyph is a space,
  // go too.
  for (char cell : cells) append_utf8(text, cp437_glyph(uint8_t(cell)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// out_ is bound through the member options_, since the parameter has been moved from; options_
// must therefore stay declared before out_, and out_ before transcript_.
HeadlessFrontEnd::HeadlessFrontEnd(PcModel& pc, HeadlessOptions options)
    : pc_(pc),
      options_(std::move(options)),
      out_(options_.output != nullptr ? *options_.output : std::cout),
      transcript_(out_) {}

HeadlessFrontEnd::~HeadlessFrontEnd() { detach(); }

bool HeadlessFrontEnd::attach(std::string& error) {
  detach();
  KeyScript script;
  if (!options_.keys_file.empty()) {
    std::string text;
    if (!read_file(options_.keys_file, text, error)) return false;
    script = parse_key_script(text, options_.keys_file);
    if (!script.error.empty()) {
      error = script.error;
      return false;
    }
  }
  std::istream* input = options_.input != nullptr ? options_.input : &std::cin;
  keys_ = std::make_unique<ScriptedKeySource>(std::move(script.steps), input);
  keys_->set_before_input([this] { out_.flush(); });
  pc_.keyboard.attach(keys_.get());
  keys_->start(pc_.keyboard);
  // Output that cannot be written ends the run rather than being lost
  // unnoticed: the interpreter stops at its next poll.
  pc_.teletype.connect([this](uint8_t byte) {
    transcript_.put(byte);
    if (!out_) pc_.stop_request = true;
  });
  attached_ = true;
  return true;
}

void HeadlessFrontEnd::detach() {
  if (!attached_) return;
  // Another source may have been attached since; that one is left in place.
  if (pc_.keyboard.source() == keys_.get()) pc_.keyboard.attach(nullptr);
  pc_.teletype.disconnect();
  attached_ = false;
}

bool HeadlessFrontEnd::finish(std::string& error) {
  if (!attached_) return true;
  detach();
  transcript_.finish();
  if (!out_) {
    error = "the transcript could not be written to standard output";
    // The screen file is still attempted, but its error is dropped so that the transcript's is the
    // one reported.
    std::string screen_error;
    if (!options_.screen_file.empty()) write_screen(screen_error);
    return false;
  }
  return options_.screen_file.empty() || write_screen(error);
}

bool HeadlessFrontEnd::write_screen(std::string& error) const {
  if (!text_rows_) {
    error = options_.screen_file + ": no text screen to write";
    return false;
  }
  std::ofstream out(options_.screen_file, std::ios::binary);
  for (const std::string& row : text_rows_()) out << row_text(row) << '\n';
  // Closing flushes the buffer, so a late write failure shows in the test below.
  out.close();
  if (!out) {
    error = options_.screen_file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace kvo
