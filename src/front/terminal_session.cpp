#include "front/terminal_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace kvo::terminal_session {

namespace {

// Alternate screen, autowrap off, cursor hidden, a clean page.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
// Colours, the synchronized-update mode, cursor shape and visibility,
// autowrap, then back to the normal screen.
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?2026l\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxSignal = 65;

constexpr char kKittyKeysOn[] = "\x1b[>15u";
constexpr char kKittyKeysOff[] = "\x1b[<u";

volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_kitty_keys = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
int g_input_fd = -1;
int g_output_fd = -1;
volatile sig_atomic_t g_wake_fd = -1;
bool g_have_saved = false;
struct termios g_saved;
struct termios g_raw;
bool g_handlers_installed = false;
struct sigaction g_previous[kMaxSignal];

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= size_t(n);
  }
}

// Puts the terminal back; the handlers and leave() share it.
void restore() {
  if (!g_active) return;
  g_active = 0;
  if (g_kitty_keys) write_all(g_output_fd, kKittyKeysOff, sizeof kKittyKeysOff - 1);
  write_all(g_output_fd, kLeaveSequence, sizeof kLeaveSequence - 1);
  if (g_have_saved) tcsetattr(g_input_fd, TCSADRAIN, &g_saved);
}

void wake() {
  if (g_wake_fd < 0) return;
  const int saved_errno = errno;
  const char byte = 'w';
  (void)::write(g_wake_fd, &byte, 1);
  errno = saved_errno;
}

// Raw mode and the alternate screen; the saved settings must be in g_saved.
void apply() {
  if (g_have_saved) tcsetattr(g_input_fd, TCSADRAIN, &g_raw);
  write_all(g_output_fd, kEnterSequence, sizeof kEnterSequence - 1);
  if (g_kitty_keys) write_all(g_output_fd, kKittyKeysOn, sizeof kKittyKeysOn - 1);
  g_active = 1;
}

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  restore();
  sigaction(sig, &g_previous[sig], nullptr);
  // A fault returns to the faulting instruction and meets the previous
  // handler there; any other signal is sent again to take its course.
  bool fault = false;
  for (int s : kFaultSignals) fault = fault || s == sig;
  if (!fault) raise(sig);
  errno = saved_errno;
}

void on_stop(int) {
  const int saved_errno = errno;
  const bool was_active = g_active != 0;
  restore();
  struct sigaction ours;
  sigaction(SIGTSTP, nullptr, &ours);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  if (was_active) {
    apply();
    g_resumed = 1;
    wake();
  }
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  if (g_active) {
    apply();
    g_resumed = 1;
    wake();
  }
  errno = saved_errno;
}

void on_resize(int) {
  g_resized = 1;
  wake();
}

void install(int sig, void (*handler)(int), bool keep_ignored) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  struct sigaction previous;
  sigaction(sig, nullptr, &previous);
  if (keep_ignored && previous.sa_handler == SIG_IGN) return;  // nohup and the like
  sigaction(sig, &action, &g_previous[sig]);
}

void install_handlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  for (int sig : kEndingSignals) install(sig, on_ending_signal, true);
  for (int sig : kFaultSignals) install(sig, on_ending_signal, false);
  install(SIGTSTP, on_stop, true);
  install(SIGCONT, on_continue, false);
  install(SIGWINCH, on_resize, false);
  std::atexit(restore);
}

}  // namespace

bool enter(const Options& options, std::string& problem) {
  if (g_active) {
    problem = "the terminal is already in use";
    return false;
  }
  g_input_fd = options.input_fd;
  g_output_fd = options.output_fd;
  g_wake_fd = options.wake_fd;
  g_have_saved = isatty(g_input_fd) && tcgetattr(g_input_fd, &g_saved) == 0;
  if (g_have_saved) {
    g_raw = g_saved;
    g_raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    g_raw.c_oflag &= ~tcflag_t(OPOST);
    g_raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    g_raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    g_raw.c_cflag |= CS8;
    g_raw.c_cc[VMIN] = 1;
    g_raw.c_cc[VTIME] = 0;
  }
  g_resized = 0;
  g_resumed = 0;
  install_handlers();
  apply();
  return true;
}

void leave() {
  restore();
  g_kitty_keys = 0;
  g_wake_fd = -1;  // the pipe is about to go; a late SIGWINCH must not write elsewhere
}

bool active() { return g_active != 0; }

bool take_resized() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool take_resumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

void terminal_size(int fd, unsigned& columns, unsigned& rows) {
  struct winsize ws;
  std::memset(&ws, 0, sizeof ws);
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
    return;
  }
  columns = 80;
  rows = 24;
}

void cell_pixels(int fd, unsigned& width, unsigned& height) {
  struct winsize ws;
  std::memset(&ws, 0, sizeof ws);
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel >= ws.ws_col &&
      ws.ws_ypixel >= ws.ws_row) {
    width = ws.ws_xpixel / ws.ws_col;
    height = ws.ws_ypixel / ws.ws_row;
    return;
  }
  width = 10;
  height = 20;
}

void use_kitty_keyboard() {
  if (g_kitty_keys || !g_active) return;
  g_kitty_keys = 1;
  write_all(g_output_fd, kKittyKeysOn, sizeof kKittyKeysOn - 1);
}

// While the terminal is lent, Ctrl-C and Ctrl-\ are the command's: this
// process ignores them (as system() does), the command gets them at their
// defaults (external_command.cpp).
constexpr int kLentSignals[] = {SIGINT, SIGQUIT};
struct sigaction g_before_lending[std::size(kLentSignals)];
bool g_lent = false;

void lend() {
  restore();
  if (g_lent) return;
  g_lent = true;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < std::size(kLentSignals); ++i) sigaction(kLentSignals[i], &ignore, &g_before_lending[i]);
}

void take_back() {
  if (g_lent) {
    for (size_t i = 0; i < std::size(kLentSignals); ++i) sigaction(kLentSignals[i], &g_before_lending[i], nullptr);
    g_lent = false;
  }
  if (!g_active) apply();
}

void wait_for_key_press(const char* message) {
  write_all(g_output_fd, message, std::strlen(message));
  if (!g_have_saved) return;
  tcsetattr(g_input_fd, TCSADRAIN, &g_raw);
  char byte;
  while (::read(g_input_fd, &byte, 1) < 0 && errno == EINTR) {
  }
  tcsetattr(g_input_fd, TCSADRAIN, &g_saved);
  // A key that sends a sequence (an arrow) leaves the rest behind.
  tcflush(g_input_fd, TCIFLUSH);
}

}  // namespace kvo::terminal_session
