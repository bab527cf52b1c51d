#include "pc/dos/external_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace kvo {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (is_executable_file(candidate)) return candidate;
  }
  return {};
}

// Owns the spawn attributes and file actions so that every path out of
// run_host_command releases them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The child starts with no blocked signals and SIGPIPE, SIGINT and SIGQUIT
// at their defaults, even if this process ignores them (as it does while a
// command has the terminal, so that Ctrl-C reaches only the command).
void reset_child_signals(posix_spawnattr_t& attributes) {
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kExternalNotStarted;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return kExternalNotStarted;
  return exit_status(status);
}

// Whatever is in the pipe now, without waiting for more.
void drain(int fd, const CommandOutput& output) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  uint8_t buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (output) output(buffer, size_t(n));
  }
}

// Passes the child's output on until the pipe ends or the child has ended:
// a background process it left behind may hold the pipe open for ever, and
// must not hold the interpreter with it.
int pass_output_and_wait(pid_t pid, int fd, const CommandOutput& output) {
  constexpr int kPollMilliseconds = 50;
  uint8_t buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, kPollMilliseconds);
    if (ready > 0) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        if (output) output(buffer, size_t(n));
        continue;
      }
      if (n == 0 || errno != EINTR) return wait_for(pid);
      continue;
    }
    if (ready < 0 && errno != EINTR) return wait_for(pid);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      drain(fd, output);
      return exit_status(status);
    }
  }
}

}  // namespace

std::string command_processor_path() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec != nullptr && *comspec != '\0') {
    std::string name = comspec;
    if (name.find('/') != std::string::npos) {
      if (is_executable_file(name)) return name;
    } else if (std::string found = find_on_path(name); !found.empty()) {
      return found;
    }
  }
  return "/bin/sh";
}

int run_host_command(const std::string& working_directory, std::string_view command_text,
                     const CommandOutput& output, bool hand_over_terminal) {
  std::string shell = command_processor_path();
  std::string command(command_text.substr(0, command_text.find('\0')));
  char dash_c[] = "-c";
  char* argv[] = {shell.data(), dash_c, command.data(), nullptr};

  SpawnSetup setup;
  reset_child_signals(setup.attributes);
  if (!working_directory.empty())
    posix_spawn_file_actions_addchdir_np(&setup.actions, working_directory.c_str());

  int pipe_fds[2] = {-1, -1};
  if (!hand_over_terminal) {
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return kExternalNotStarted;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 2);
  }

  pid_t pid = 0;
  int spawn_error = posix_spawn(&pid, shell.c_str(), &setup.actions, &setup.attributes, argv, environ);
  if (!hand_over_terminal) ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    if (!hand_over_terminal) ::close(pipe_fds[0]);
    return kExternalNotStarted;
  }
  if (hand_over_terminal) return wait_for(pid);
  int status = pass_output_and_wait(pid, pipe_fds[0], output);
  ::close(pipe_fds[0]);
  return status;
}

}  // namespace kvo
