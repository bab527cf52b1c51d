// Turning the bytes a terminal sends into the keys of a PC keyboard.
//
// Terminals report special keys as escape sequences: CSI (ESC [) and SS3
// (ESC O) forms for the cursor block, the editing keys and F1 to F12, with
// xterm's modifier parameter (ESC [1;5A is Ctrl-Up, ESC [15;2~ Shift-F5);
// the Linux console's ESC [[A for F1 and rxvt's ^ and $ endings for Ctrl
// and Shift are understood too. Alt with a key arrives as ESC before it.
// The Escape key alone is a lone ESC, told apart from the start of a
// sequence only by time: the caller runs expire() when no further byte
// has come within kEscapeTimeoutMs.
//
// Where the terminal offers kitty's keyboard protocol (flags 15: every key
// as CSI code[:shifted] ; modifiers[:event] u), modifier keys alone and key
// releases arrive too: Shift, Ctrl and Alt become the held shift state,
// releases type nothing, and the keypad keys type what they do on a PC.
//
// Each key becomes what a PC BIOS stores for it (pc_keys.h). Where the PC
// has no code for a combination (Shift-Up), the key is given without the
// modifier; sequences that name no key (replies, mouse reports) are
// swallowed whole. UTF-8 characters become their code page 437 byte, as
// if typed on the numeric keypad with Alt held; others are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace kvo {

class TerminalKeyDecoder {
 public:
  static constexpr int kEscapeTimeoutMs = 40;

  struct Options {
    // For input that is not a terminal (a pipe): LF and CR LF type Return.
    // A terminal in raw mode sends CR for Return, and LF is Ctrl-J.
    bool lf_is_return = false;
  };

  TerminalKeyDecoder() = default;
  explicit TerminalKeyDecoder(Options options) : options_(options) {}

  // Decodes bytes, appending the finished keys to `keys`. The start of a
  // sequence that may still grow is kept for the next call.
  void feed(std::string_view bytes, std::vector<KeyEvent>& keys);
  // True while such a start is kept.
  bool pending() const { return !pending_.empty(); }
  // No more bytes came in time: what is kept is taken as typed (a lone ESC
  // is the Escape key, ESC and a key is Alt with that key).
  void expire(std::vector<KeyEvent>& keys);
  // The shift keys held, as PC shift-state bits: known only from kitty's
  // keyboard protocol, which reports modifier keys on their own.
  uint8_t held_shift_state() const { return held_; }

 private:
  // Decodes one key or sequence at the start of `bytes`; returns the bytes
  // used, or 0 when they are the start of a longer sequence (never when
  // `final`).
  size_t decode_one(std::string_view bytes, bool final, std::vector<KeyEvent>& keys);
  size_t decode_escape(std::string_view bytes, bool final, std::vector<KeyEvent>& keys);
  void decode_byte(uint8_t byte, std::vector<KeyEvent>& keys);
  void drain(bool final, std::vector<KeyEvent>& keys);

  Options options_;
  std::string pending_;
  bool after_cr_ = false;
  uint8_t held_ = 0;
};

}  // namespace kvo
