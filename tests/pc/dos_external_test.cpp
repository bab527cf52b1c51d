// External commands: run through the host shell, output captured, standard
// input empty, in the emulated current directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// Sets COMSPEC for one test and puts the old value back.
class ComspecScope {
 public:
  explicit ComspecScope(const char* value) {
    if (const char* old = ::getenv("COMSPEC")) saved_ = old, had_ = true;
    if (value) ::setenv("COMSPEC", value, 1); else ::unsetenv("COMSPEC");
  }
  ~ComspecScope() {
    if (had_) ::setenv("COMSPEC", saved_.c_str(), 1); else ::unsetenv("COMSPEC");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

struct CommandRun {
  int status;
  std::string output;
};

CommandRun run(Dos& dos, const std::string& command) {
  CommandRun r{0, {}};
  r.status = dos.run_external(command, [&](const uint8_t* b, size_t n) { r.output.append(b, b + n); });
  return r;
}

TEST(DosExternal, CapturesOutputAndErrorAndReturnsTheStatus) {
  ComspecScope no_comspec(nullptr);
  Dos dos;
  CommandRun r = run(dos, "echo out; echo err 1>&2; exit 3");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.output, "out\nerr\n");
  EXPECT_EQ(run(dos, "true").status, 0);
  EXPECT_EQ(run(dos, "kill -9 $$").status, 128 + 9);
  EXPECT_EQ(run(dos, "printf 'a\\000b'").output, std::string("a\0b", 3));
}

TEST(DosExternal, StandardInputIsEmpty) {
  ComspecScope no_comspec(nullptr);
  Dos dos;
  CommandRun r = run(dos, "if read line; then echo got; else echo none; fi; wc -c");
  EXPECT_EQ(r.output.substr(0, 5), "none\n");
  EXPECT_EQ(std::stoi(r.output.substr(5)), 0);
}

TEST(DosExternal, RunsInTheCurrentDirectoryOfTheCurrentDrive) {
  ComspecScope no_comspec(nullptr);
  TestDir d;
  d.mkdir("Work");
  Dos dos;
  ASSERT_EQ(dos.map_drive('D', d.path()), dos::kOk);
  ASSERT_TRUE(dos.select_drive(3).ok());
  ASSERT_TRUE(dos.change_directory("WORK").ok());
  CommandRun r = run(dos, "pwd -P; echo made > here.txt");
  EXPECT_EQ(r.output, d / "Work" + "\n");
  EXPECT_EQ(d.read("Work/here.txt"), "made\n");
}

TEST(DosExternal, UsesComspecWhenItNamesAnExecutable) {
  TestDir d;
  d.write("shell", "#!/bin/sh\necho \"via comspec: $1 $2\"\n");
  ::chmod((d / "shell").c_str(), 0755);
  d.write("not_executable", "");
  Dos dos;
  {
    ComspecScope comspec((d / "shell").c_str());
    EXPECT_EQ(command_processor_path(), d / "shell");
    EXPECT_EQ(run(dos, "DIR").output, "via comspec: -c DIR\n");
  }
  for (std::string bad : {d / "not_executable", d / "missing", std::string("C:\\COMMAND.COM")}) {
    ComspecScope comspec(bad.c_str());
    EXPECT_EQ(command_processor_path(), "/bin/sh") << bad;
    EXPECT_EQ(run(dos, "echo plain").output, "plain\n") << bad;
  }
}

TEST(DosExternal, ABackgroundChildDoesNotHoldTheCaller) {
  ComspecScope no_comspec(nullptr);
  Dos dos;
  // The background child keeps the output pipe open after the shell ends;
  // had the caller waited for the pipe to close, it would have seen "late".
  CommandRun r = run(dos, "(sleep 2; echo late) & echo started");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "started\n");
}

TEST(DosExternal, CommandTextEndsAtAZeroByte) {
  ComspecScope no_comspec(nullptr);
  Dos dos;
  EXPECT_EQ(run(dos, std::string("echo one\0echo two", 17)).output, "one\n");
}

// Records the lending; `lends` says whether it agrees to lend.
class FakeLender : public TerminalLender {
 public:
  explicit FakeLender(bool lends) : lends_(lends) {}
  bool lend() override {
    log += "lend ";
    return lends_;
  }
  void take_back() override { log += "back "; }
  std::string log;

 private:
  bool lends_;
};

TEST(DosExternal, ALenderHandsTheTerminalToTheCommandAndTakesItBack) {
  ComspecScope no_comspec(nullptr);
  TestDir d;
  Dos dos;
  ASSERT_EQ(dos.map_drive('D', d.path()), dos::kOk);
  ASSERT_TRUE(dos.select_drive(3).ok());
  FakeLender lender(true);
  dos.set_terminal_lender(&lender);
  // The command's output is the terminal's, not the caller's to show.
  CommandRun r = run(dos, "echo lent > here.txt; exit 4");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(d.read("here.txt"), "lent\n");
  EXPECT_EQ(lender.log, "lend back ");

  FakeLender refuses(false);  // no terminal to lend: output captured as before
  dos.set_terminal_lender(&refuses);
  EXPECT_EQ(run(dos, "echo captured").output, "captured\n");
  EXPECT_EQ(refuses.log, "lend ");

  FakeLender unused(true);
  dos.set_terminal_lender(&unused);
  ASSERT_EQ(dos.set_sandbox(d.path()), dos::kOk);
  EXPECT_EQ(run(dos, "echo no").status, kExternalRefused);
  EXPECT_EQ(unused.log, "");
}

}  // namespace
}  // namespace kvo
