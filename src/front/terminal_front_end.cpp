#include "front/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "front/terminal_cells.h"
#include "front/terminal_session.h"

namespace kvo {

namespace {

constexpr size_t kReadChunk = 4096;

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
  unsigned columns, rows;
  terminal_session::terminal_size(options_.output_fd, columns, rows);
  renderer_.resize(columns, rows);
  pc_.keyboard.attach(&keys_);
  started_ = true;
  return true;
}

void TerminalFrontEnd::finish() {
  if (!started_) return;
  started_ = false;
  if (pc_.keyboard.source() == &keys_) pc_.keyboard.attach(nullptr);
  terminal_session::leave();
}

void TerminalFrontEnd::wake() {
  const char byte = 's';
  (void)::write(wake_write_, &byte, 1);
}

void TerminalFrontEnd::stop() {
  stopping_ = true;
  wake();
}

int TerminalFrontEnd::milliseconds_until(HostClock::time_point t) const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - HostClock::now()).count();
  return int(std::clamp<long long>(left, 0, 1000));
}

void TerminalFrontEnd::run() {
  while (!stopping_) {
    int timeout = -1;
    if (decoder_.pending()) timeout = milliseconds_until(escape_deadline_);
    if (draw_due_) {
      const int to_frame = milliseconds_until(last_draw_ + kFrameInterval);
      timeout = timeout < 0 ? to_frame : std::min(timeout, to_frame);
    }
    pollfd fds[2] = {{wake_read_, POLLIN, 0}, {options_.input_fd, POLLIN, 0}};
    const int ready = ::poll(fds, input_open_ ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && fds[0].revents != 0) handle_wake();
    if (ready > 0 && input_open_ && fds[1].revents != 0) read_input();
    if (decoder_.pending() && HostClock::now() >= escape_deadline_) expire_escape();
    if (draw_due_ && HostClock::now() >= last_draw_ + kFrameInterval) draw();
  }
}

void TerminalFrontEnd::handle_wake() {
  char buffer[64];
  while (::read(wake_read_, buffer, sizeof buffer) > 0) {
  }
  if (terminal_session::take_resized()) {
    unsigned columns, rows;
    terminal_session::terminal_size(options_.output_fd, columns, rows);
    renderer_.resize(columns, rows);
  }
  if (terminal_session::take_resumed()) renderer_.invalidate();
  draw_due_ = true;
}

void TerminalFrontEnd::read_input() {
  char buffer[kReadChunk];
  const ssize_t n = ::read(options_.input_fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  decoded_.clear();
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, size_t(n)), decoded_);
    if (decoder_.pending())
      escape_deadline_ = HostClock::now() + std::chrono::milliseconds(TerminalKeyDecoder::kEscapeTimeoutMs);
    keys_.push(decoded_);
    return;
  }
  // The end of the input, or a terminal that hung up.
  decoder_.expire(decoded_);
  keys_.push(decoded_);
  keys_.close();
  input_open_ = false;
}

void TerminalFrontEnd::expire_escape() {
  decoded_.clear();
  decoder_.expire(decoded_);
  keys_.push(decoded_);
}

void TerminalFrontEnd::draw() {
  exchange_.take(snapshot_);
  compose_cells(snapshot_, cells_);
  output_.clear();
  renderer_.render(cells_, snapshot_.cursor, output_);
  write_output(output_);
  last_draw_ = HostClock::now();
  draw_due_ = false;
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
