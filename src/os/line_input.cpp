#include "os/line_input.h"

#include <string_view>

#include "core/program_store.h"
#include "os/char_output.h"
#include "os/escape.h"
#include "os/key_input.h"
#include "os/key_workspace.h"
#include "os/line_editor_copy_cursor.h"
#include "os/line_editor_screen.h"
#include "vdu/screen_modes.h"

namespace kvo {

namespace {

constexpr uint8_t kLastIndex = 255;  // where the CR of a full line sits
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCtrlP = 16;
constexpr uint8_t kCtrlU = 21;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kCtrlLeft = 0x80;
constexpr uint8_t kCtrlRight = 0x81;
constexpr uint8_t kIns = 0x86;
constexpr uint8_t kDel = 0x87;
constexpr uint8_t kLeft = 0x88;
constexpr uint8_t kRight = 0x89;
constexpr uint8_t kDown = 0x8A;
constexpr uint8_t kUp = 0x8B;

enum class Action : uint8_t {
  kFinish,
  kCursorLeft,
  kCursorRight,
  kDeleteLeft,
  kDeleteAtCursor,
  kTogglePrinter,
  kToggleOvertype,
  kType,     // store the character in the line
  kControl,  // send it to the VDU driver only
};

// How often one key press acts: once, across the text window (Up and Down
// move a screen row), or until the line's start or end stops it.
enum class Repeat : uint8_t { kOnce, kWindowWidth, kWholeLine };

struct EditingKey {
  uint8_t code;  // codes of &80 and above only as internal keys (AH = 0)
  Action action;
  Repeat repeat;
};

constexpr EditingKey kEditingKeys[] = {
    {kCR, Action::kFinish, Repeat::kOnce},
    {kUp, Action::kCursorLeft, Repeat::kWindowWidth},
    {kDown, Action::kCursorRight, Repeat::kWindowWidth},
    {kCtrlU, Action::kDeleteLeft, Repeat::kWholeLine},
    {kCtrlLeft, Action::kCursorLeft, Repeat::kWholeLine},
    {kLineFeed, Action::kDeleteAtCursor, Repeat::kWholeLine},
    {kCtrlRight, Action::kCursorRight, Repeat::kWholeLine},
    {kBackspace, Action::kDeleteLeft, Repeat::kOnce},
    {kDelete, Action::kDeleteLeft, Repeat::kOnce},
    {kLeft, Action::kCursorLeft, Repeat::kOnce},
    {kDel, Action::kDeleteAtCursor, Repeat::kOnce},
    {kRight, Action::kCursorRight, Repeat::kOnce},
    {kCtrlP, Action::kTogglePrinter, Repeat::kOnce},
    {kIns, Action::kToggleOvertype, Repeat::kOnce},
};

EditingKey classify(const KeyCode& key) {
  if (key.al < 0x80 || key.is_internal()) {
    for (const EditingKey& k : kEditingKeys)
      if (k.code == key.al) return k;
  }
  return {key.al, key.al >= 32 ? Action::kType : Action::kControl, Repeat::kOnce};
}

// "EDIT" at the start of the line, or its first one to three letters and a
// full stop: the number of letters to turn into LIST's, or 0.
int edit_shortcut_letters(const BasicMemory& mem, uint16_t line) {
  constexpr std::string_view kEdit = "EDIT";
  size_t n = 0;
  while (n < kEdit.size() && mem.byte(uint16_t(line + n)) == uint8_t(kEdit[n])) ++n;
  if (n == kEdit.size()) return int(n);
  return n > 0 && mem.byte(uint16_t(line + n)) == '.' ? int(n) : 0;
}

class LineEditor {
 public:
  LineEditor(Interpreter& in, uint16_t buffer) : in_(in), mem_(in.mem), buffer_(buffer), copy_(in) {}

  int run() {
    start();
    for (;;) {
      const bool fresh = repeat_ == 0;
      if (fresh) {
        key_ = copy_.next_key();
      } else {
        --repeat_;
      }
      escape_poll(in_);
      if (escape_pending(in_)) {
        echo_to_end();
        if (key_.al == kCR) return finish();  // Escape stays pending for the next check
        escape_acknowledge(in_);
      }
      if (vdu_collecting_parameters(in_)) {
        echo(key_.al);
        repeat_ = 0;
        continue;
      }
      const EditingKey step = classify(key_);
      if (fresh) repeat_ = initial_repeat(step.repeat);
      if (step.action == Action::kFinish) {
        echo_to_end();
        return finish();
      }
      if (!act(step.action)) repeat_ = 0;
    }
  }

 private:
  uint8_t at(int i) const { return mem_.byte(uint16_t(buffer_ + i)); }
  void set(int i, uint8_t c) { mem_.set_byte(uint16_t(buffer_ + i), c); }

  uint8_t initial_repeat(Repeat r) const {
    switch (r) {
      case Repeat::kWindowWidth: return uint8_t(text_window_right(in_) - text_window_left(in_));
      case Repeat::kWholeLine: return kLastIndex;
      case Repeat::kOnce: break;
    }
    return 0;
  }

  void echo(uint8_t c) {
    if (!copy_.active()) return print_entry(in_, c);
    const ScreenPosition before = screen_cursor(in_);
    print_entry(in_, c);
    copy_.follow_scroll(before, screen_cursor(in_));
  }

  // Echoes from the cursor to the line's end, then a space over whatever
  // the line held before, and steps back to the cursor.
  void redisplay() {
    int shown = 0;
    for (int i = index_; i < kLastIndex && at(i) != kCR; ++i, ++shown) echo(at(i));
    echo(' ');
    for (int i = 0; i <= shown; ++i) echo(kBackspace);
  }

  // A line left by an earlier edit, or captured text: CR is put after it,
  // and it is shown from column 0 with the cursor on its first character.
  void start() {
    const uint8_t flags = in_.ws.status_flags();
    const uint16_t captured = mem_.word(ws::kCapturePointer);
    if (flags & status::kCapture) in_.ws.set_status_flags(uint8_t(flags & ~status::kCapture));
    // Text captured into another page than this buffer's is not taken.
    if (!(flags & status::kCapture) || uint8_t(captured) == 0 || (captured & 0xFF00) != (buffer_ & 0xFF00)) {
      set(0, kCR);
      return;
    }
    mem_.set_byte(captured, kCR);
    echo(kCR);
    redisplay();
  }

  bool act(Action action) {
    switch (action) {
      case Action::kCursorLeft: return cursor_left();
      case Action::kCursorRight: return cursor_right();
      case Action::kDeleteLeft:
        if (!cursor_left()) return false;
        delete_at_cursor();
        return true;
      case Action::kDeleteAtCursor: return delete_at_cursor();
      case Action::kTogglePrinter: toggle_status(status::kPrinterEcho); return true;
      case Action::kToggleOvertype:
        toggle_status(status::kOvertype);
        set_normal_cursor(in_);
        return true;
      case Action::kType: type(key_.al); return true;
      case Action::kControl: echo(key_.al); return true;
      case Action::kFinish: break;
    }
    return false;
  }

  void toggle_status(uint8_t bit) { in_.ws.set_status_flags(uint8_t(in_.ws.status_flags() ^ bit)); }

  bool cursor_left() {
    if (index_ == 0) return false;
    echo(kBackspace);
    --index_;
    return true;
  }

  bool cursor_right() {
    if (index_ >= kLastIndex || at(index_) == kCR) return false;
    echo(at(index_++));
    return true;
  }

  bool delete_at_cursor() {
    if (at(index_) == kCR) return false;
    for (int i = index_;; ++i) {
      const uint8_t next = i < kLastIndex ? at(i + 1) : kCR;
      set(i, next);
      if (next == kCR) break;
    }
    redisplay();
    return true;
  }

  void type(uint8_t c) {
    const bool at_end = at(index_) == kCR;
    if (index_ >= kLastIndex) {
      set(kLastIndex, kCR);
      echo(kBell);
      return;
    }
    if (!at_end && !(in_.ws.status_flags() & status::kOvertype)) {
      // Insert: a full line loses its last character.
      mem_.copy(uint16_t(buffer_ + index_ + 1), uint16_t(buffer_ + index_), uint32_t(kLastIndex - 1 - index_));
      set(kLastIndex, kCR);
      set(index_++, c);
      echo(c);
      redisplay();
      return;
    }
    set(index_++, c);
    echo(c);
    if (at_end) set(index_, kCR);
  }

  void echo_to_end() {
    while (index_ < kLastIndex && at(index_) != kCR) echo(at(index_++));
    set(index_, kCR);
    echo(kCR);
  }

  int finish() {
    echo(kLineFeed);
    mem_.set_word(ws::kCapturePointer, buffer_);
    if (in_.ws.current_statement() == 0 && in_.ws.auto_line() == 0) {
      const int letters = edit_shortcut_letters(mem_, buffer_);
      if (letters > 0) {
        for (int i = 0; i < letters; ++i) set(i, uint8_t("LIST"[i]));
        in_.ws.set_status_flags(uint8_t(in_.ws.status_flags() | status::kCapture));
      }
    }
    return index_;
  }

  Interpreter& in_;
  BasicMemory& mem_;
  const uint16_t buffer_;
  int index_ = 0;
  uint8_t repeat_ = 0;
  KeyCode key_;
  CopyCursor copy_;
};

}  // namespace

int line_input(Interpreter& in, uint16_t buffer) { return LineEditor(in, buffer).run(); }

}  // namespace kvo
