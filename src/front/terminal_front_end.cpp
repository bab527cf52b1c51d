#include "front/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "front/terminal_session.h"

namespace kvo {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr auto kAttributesWait = std::chrono::milliseconds(300);
constexpr char kAskKittyKeysAndAttributes[] = "\x1b[?u\x1b[c";
constexpr char kBell[] = "\a";
constexpr char kReturnMessage[] = "\r\n[kvobasic: press a key to return]";
constexpr char kDeleteKittyImages[] = "\x1b_Ga=d\x1b\\";

bool is_escape_key(const KeyEvent& k) { return k.ascii == 27 && k.scan == 0x01; }

constexpr char32_t kShiftWaitHint[] = U" Waiting for Shift: press F12 for Shift (F11 holds Ctrl+Shift, Escape stops)";
constexpr char32_t kHoldHint[] = U" Ctrl+Shift held: press F11 to let go";

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(PcModel& pc, TerminalOptions options)
    : pc_(pc),
      options_(options),
      publisher_(pc.video, exchange_, [this] { wake(); }),
      keys_(&publisher_),
      decoder_(TerminalKeyDecoder::Options{!isatty(options.input_fd)}),
      renderer_(options.depth) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  finish();
  if (wake_read_ >= 0) ::close(wake_read_);
  if (wake_write_ >= 0) ::close(wake_write_);
}

bool TerminalFrontEnd::start(std::string& problem) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    problem = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  wake_read_ = fds[0];
  wake_write_ = fds[1];
  if (!terminal_session::enter({options_.input_fd, options_.output_fd, wake_write_}, problem)) return false;
  terminal_session::terminal_size(options_.output_fd, terminal_columns_, terminal_rows_);
  renderer_.resize(terminal_columns_, terminal_rows_);
  probe_terminal();
  choose_graphics();
  pc_.keyboard.attach(&keys_);
  pc_.display_refresh = [this] {
    publisher_.note_activity();
    publisher_.publish_if_due();
  };
  if (isatty(options_.input_fd) && isatty(options_.output_fd)) pc_.dos.set_terminal_lender(this);
  started_ = true;
  return true;
}

// Asks the terminal what it offers: kitty's keyboard protocol (a reply
// to ESC [ ? u) and its device attributes (ESC [ c, which every terminal
// answers, so the wait ends there). Keys typed meanwhile are kept.
void TerminalFrontEnd::probe_terminal() {
  if (!isatty(options_.input_fd) || !isatty(options_.output_fd)) return;
  write_output(kAskKittyKeysAndAttributes);
  std::string reply;
  const auto deadline = HostClock::now() + kAttributesWait;
  auto find_reply = [&reply](char final, size_t& start, size_t& end) {
    for (start = reply.find("\x1b[?"); start != std::string::npos; start = reply.find("\x1b[?", start + 1)) {
      end = start + 3;
      while (end < reply.size() && ((reply[end] >= '0' && reply[end] <= '9') || reply[end] == ';')) ++end;
      if (end < reply.size() && reply[end] == final) return true;
    }
    return false;
  };
  size_t start = 0, end = 0;
  while (!find_reply('c', start, end)) {
    pollfd in{options_.input_fd, POLLIN, 0};
    if (::poll(&in, 1, milliseconds_until(deadline)) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(options_.input_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, size_t(n));
  }
  if (find_reply('c', start, end)) {
    attributes_offer_sixel_ = attributes_list_sixel(reply.substr(start, end - start + 1));
    reply.erase(start, end - start + 1);
  }
  if (find_reply('u', start, end)) {
    terminal_session::use_kitty_keyboard();
    reply.erase(start, end - start + 1);
  }
  decoded_.clear();
  decoder_.feed(reply, decoded_);
  keys_.push(decoded_);
}

// The option's choice, else what the environment names, else sixel when
// the terminal's device attributes list it, else symbols.
void TerminalFrontEnd::choose_graphics() {
  TerminalGraphics g = options_.graphics;
  if (g == TerminalGraphics::kAuto)
    g = graphics_from_environment(std::getenv("TERM"), std::getenv("TERM_PROGRAM"), std::getenv("KITTY_WINDOW_ID"));
  if (g == TerminalGraphics::kAuto && attributes_offer_sixel_) g = TerminalGraphics::kSixel;
  if (g == TerminalGraphics::kAuto) g = TerminalGraphics::kSymbols;
  graphics_ = g;  // an image protocol is confirmed at the first picture: uses_images()
}

// libchafa is opened for the first graphics picture, so that a run in text
// modes only never maps it; without it, graphics modes are shown as symbols.
bool TerminalFrontEnd::uses_images() {
  if (graphics_ == TerminalGraphics::kSymbols) return false;
  if (image_) return true;
  if (!terminal_images_available()) {
    graphics_ = TerminalGraphics::kSymbols;
    return false;
  }
  image_ = std::make_unique<TerminalImage>(graphics_);
  return true;
}

void TerminalFrontEnd::finish() {
  if (!started_) return;
  started_ = false;
  if (pc_.keyboard.source() == &keys_) pc_.keyboard.attach(nullptr);
  if (pc_.dos.terminal_lender() == this) pc_.dos.set_terminal_lender(nullptr);
  pc_.display_refresh = nullptr;
  if (image_shown_ && graphics_ == TerminalGraphics::kKitty) write_output(kDeleteKittyImages);
  terminal_session::leave();
}

void TerminalFrontEnd::wake() {
  const char byte = 's';
  (void)::write(wake_write_, &byte, 1);
}

void TerminalFrontEnd::stop() {
  stopping_ = true;
  wake();
  std::lock_guard lock(lending_mutex_);
  lending_done_.notify_all();
}

int TerminalFrontEnd::milliseconds_until(HostClock::time_point t) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - HostClock::now()).count();
  return int(std::clamp<long long>(left, 0, 1000));
}

void TerminalFrontEnd::run() {
  while (!stopping_) {
    const bool lent = lending_ == Lending::kLent;
    int timeout = -1;
    if (!lent && decoder_.pending()) timeout = milliseconds_until(escape_deadline_);
    if (!lent && draw_due_) {
      const int to_frame = milliseconds_until(last_draw_ + kFrameInterval);
      timeout = timeout < 0 ? to_frame : std::min(timeout, to_frame);
    }
    // The status line follows what the interpreter waits for.
    const int to_check = int(kStatusCheckInterval.count());
    if (!lent) timeout = timeout < 0 ? to_check : std::min(timeout, to_check);
    pollfd fds[2] = {{wake_read_, POLLIN, 0}, {options_.input_fd, POLLIN, 0}};
    const bool reading = input_open_ && !lent;
    const int ready = ::poll(fds, reading ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && fds[0].revents != 0) handle_wake();
    if (lending_ == Lending::kLent) continue;
    if (ready > 0 && reading && fds[1].revents != 0) read_input();
    if (decoder_.pending() && HostClock::now() >= escape_deadline_) expire_escape();
    update_status_line();
    if (draw_due_ && HostClock::now() >= last_draw_ + kFrameInterval) draw();
  }
}

// The hint on the bottom row while the interpreter waits for Shift (it
// looks at the shift state while nothing changes on the screen) or while
// the Ctrl+Shift stand-in is held.
void TerminalFrontEnd::update_status_line() {
  const auto now = HostClock::now();
  const bool hold = keys_.ctrl_shift_held();
  const bool waiting = now - keys_.shift_watched_at() < kShiftWatchWindow && now - last_screen_change_ >= kStillScreen;
  const bool shown = hold || waiting;
  if (shown == status_shown_ && hold == hold_shown_) return;
  status_shown_ = shown;
  hold_shown_ = hold;
  renderer_.set_status_line(hold ? kHoldHint : waiting ? kShiftWaitHint : U"");
  draw_due_ = true;
}

void TerminalFrontEnd::handle_wake() {
  char buffer[64];
  while (::read(wake_read_, buffer, sizeof buffer) > 0) {
  }
  handle_lending();
  if (terminal_session::take_resized()) {
    terminal_session::terminal_size(options_.output_fd, terminal_columns_, terminal_rows_);
    renderer_.resize(terminal_columns_, terminal_rows_);
    image_shown_ = false;
  }
  if (terminal_session::take_resumed()) {
    renderer_.invalidate();
    image_shown_ = false;
  }
  draw_due_ = true;
}

// --- Lending the terminal to external commands ---

bool TerminalFrontEnd::request_lending(Lending wanted) {
  std::unique_lock lock(lending_mutex_);
  lending_wanted_ = wanted;
  wake();
  lending_done_.wait(lock, [&] { return lending_ == wanted || stopping_; });
  return lending_ == wanted;
}

bool TerminalFrontEnd::lend() {
  // What the interpreter drew last is on the screen the command leaves behind.
  publisher_.publish();
  return request_lending(Lending::kLent);
}

void TerminalFrontEnd::take_back() { request_lending(Lending::kHeld); }

void TerminalFrontEnd::handle_lending() {
  std::lock_guard lock(lending_mutex_);
  if (lending_wanted_ == lending_) return;
  if (lending_wanted_ == Lending::kLent) {
    if (decoder_.pending()) expire_escape();
    terminal_session::lend();
  } else {
    terminal_session::wait_for_key_press(kReturnMessage);
    terminal_session::take_back();
    renderer_.invalidate();
    image_shown_ = false;
    draw_due_ = true;
  }
  lending_ = lending_wanted_;
  lending_done_.notify_all();
}

// --- Keys ---

void TerminalFrontEnd::read_input() {
  char buffer[kReadChunk];
  const ssize_t n = ::read(options_.input_fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  decoded_.clear();
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, size_t(n)), decoded_);
    if (decoder_.pending())
      escape_deadline_ = HostClock::now() + std::chrono::milliseconds(TerminalKeyDecoder::kEscapeTimeoutMs);
    push_keys();
    return;
  }
  // The end of the input, or a terminal that hung up.
  decoder_.expire(decoded_);
  push_keys();
  keys_.close();
  input_open_ = false;
}

void TerminalFrontEnd::expire_escape() {
  decoded_.clear();
  decoder_.expire(decoded_);
  push_keys();
}

// Passes the decoded keys on; a second Escape within the window while
// machine code runs stops it instead, and the keys waiting are dropped
// (the Escape error empties the type-ahead anyway).
void TerminalFrontEnd::push_keys() {
  keys_.set_shift_state(decoder_.held_shift_state());
  // The shift stand-ins are taken out of the keys.
  std::erase_if(decoded_, [this](const KeyEvent& k) {
    if (k.ascii != 0 || (k.scan != kShiftTapScan && k.scan != kCtrlShiftHoldScan)) return false;
    if (k.scan == kShiftTapScan) {
      keys_.tap_shift();
    } else {
      keys_.toggle_ctrl_shift();
      update_status_line();
    }
    return true;
  });
  for (const KeyEvent& k : decoded_) {
    if (!is_escape_key(k)) continue;
    // Only presses made while the processor runs count.
    if (!pc_.running_machine_code.load()) {
      escape_seen_ = false;
      continue;
    }
    const auto now = HostClock::now();
    if (escape_seen_ && now - last_escape_ <= kEscapeStopWindow) {
      pc_.escape_stop = true;
      pc_.stop_request = true;
      keys_.discard();
      escape_seen_ = false;
      return;
    }
    escape_seen_ = true;
    last_escape_ = now;
  }
  keys_.push(decoded_);
}

// --- Drawing ---

void TerminalFrontEnd::draw() {
  if (exchange_.take(snapshot_)) last_screen_change_ = HostClock::now();
  last_draw_ = HostClock::now();
  draw_due_ = false;
  ring_bell();
  if (snapshot_.graphics && uses_images()) return draw_image();
  if (image_shown_) {
    if (graphics_ == TerminalGraphics::kKitty) write_output(kDeleteKittyImages);
    renderer_.invalidate();
    image_shown_ = false;
  }
  composer_.compose(snapshot_, cells_);
  output_.clear();
  renderer_.render(cells_, terminal_cursor(snapshot_), output_);
  write_output(output_);
}

// The frame as an image fitted into the terminal with its shape kept, the
// last row left free (an image reaching it would scroll the terminal).
// Only the band of cell rows that changed is sent again.
void TerminalFrontEnd::draw_image() {
  const Frame& f = snapshot_.frame;
  if (f.width == 0 || f.height == 0 || terminal_rows_ < 2) return;
  unsigned cell_w, cell_h;
  terminal_session::cell_pixels(options_.output_fd, cell_w, cell_h);
  const unsigned avail_w = terminal_columns_ * cell_w, avail_h = (terminal_rows_ - 1) * cell_h;
  const unsigned shown_w = unsigned(f.width) * f.scale_x, shown_h = unsigned(f.height) * f.scale_y;
  unsigned w = avail_w, h = unsigned(uint64_t(avail_w) * shown_h / shown_w);
  if (h > avail_h) {
    h = avail_h;
    w = unsigned(uint64_t(avail_h) * shown_w / shown_h);
  }
  const unsigned columns = std::max(1u, w / cell_w), rows = std::max(1u, h / cell_h);
  const bool fresh = !image_shown_ || columns != image_columns_ || rows != image_rows_ ||
                     image_frame_.width != f.width || image_frame_.height != f.height;
  unsigned first = 0, last = rows;  // cell rows to send
  if (!fresh) {
    auto band_changed = [&](unsigned r) {
      const size_t from = size_t(r * f.height / rows) * f.width, to = size_t((r + 1) * f.height / rows) * f.width;
      return !std::equal(f.pixels.begin() + long(from), f.pixels.begin() + long(to), image_frame_.pixels.begin() + long(from));
    };
    while (first < rows && !band_changed(first)) ++first;
    while (last > first && !band_changed(last - 1)) --last;
    if (first == last) return;
  }
  output_.clear();
  output_ += "\x1b[?2026h\x1b[?25l";
  if (fresh) {
    if (graphics_ == TerminalGraphics::kKitty) output_ += kDeleteKittyImages;
    output_ += "\x1b[0m\x1b[2J";
  }
  output_ += "\x1b[" + std::to_string(first + 1) + ";1H";
  image_->encode(f, first * f.height / rows, last * f.height / rows, columns, last - first, cell_w, cell_h, output_);
  output_ += "\x1b[?2026l";
  write_output(output_);
  image_frame_ = f;
  image_shown_ = true;
  image_columns_ = columns;
  image_rows_ = rows;
  renderer_.invalidate();
}

// One BEL for the bells rung since the last, at most every kBellInterval.
void TerminalFrontEnd::ring_bell() {
  if (!bells_known_) {
    bells_rung_ = snapshot_.bells;
    bells_known_ = true;
    return;
  }
  if (snapshot_.bells == bells_rung_) return;
  const auto now = HostClock::now();
  if (now - last_bell_ < kBellInterval) {
    draw_due_ = true;  // rung a little later
    return;
  }
  write_output(kBell);
  bells_rung_ = snapshot_.bells;
  last_bell_ = now;
}

void TerminalFrontEnd::write_output(const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(options_.output_fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{options_.output_fd, POLLOUT, 0};
      ::poll(&out, 1, 100);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone
    data += n;
    left -= size_t(n);
  }
}

}  // namespace kvo
