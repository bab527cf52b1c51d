// Star commands with file names under the sandbox: the input is one command
// line (several, separated by CR). The sandbox holds a few files, a
// directory and links planted to point out of it; a directory beside the
// sandbox must come through every input untouched, or the run aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "core/startup.h"
#include "fuzz_support.h"
#include "os/channels.h"
#include "os/star_commands.h"

namespace {

namespace fs = std::filesystem;
constexpr uint16_t kText = 0x0A00;

struct Ground {
  kvo::fuzz::ScratchDir root;
  std::string box = root.path() + "/box";
  std::string outside = root.path() + "/outside";

  Ground() {
    fs::create_directory(box);
    fs::create_directory(outside);
    root.write("outside/SECRET.KVO", "secret");
  }
  // The sandbox as every input finds it.
  void plant() const {
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(box, ignored)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(e.path(), ignored);
    }
    root.write("box/A.KVO", "10 PRINT 1\n");
    root.write("box/T.TXT", "text\r\n");
    fs::create_directory(box + "/SUB", ignored);
    root.write("box/SUB/B.KVO", "b");
    fs::create_directory_symlink(outside, box + "/OUT", ignored);
    fs::create_symlink(outside + "/SECRET.KVO", box + "/LINK.KVO", ignored);
    fs::create_symlink(outside + "/NEW.KVO", box + "/DANGLE.KVO", ignored);
  }
  void check_outside() const {
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(outside)) {
      ++entries;
      if (e.path().filename() != "SECRET.KVO") {
        std::fprintf(stderr, "sandbox escape: %s was created\n", e.path().c_str());
        std::abort();
      }
    }
    if (entries != 1 || fs::file_size(outside + "/SECRET.KVO") != 6) {
      std::fprintf(stderr, "sandbox escape: the file outside was changed\n");
      std::abort();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Ground* ground = new Ground;
  if (size > 1024) return 0;
  ground->plant();
  kvo::PcModel pc;
  pc.clock.set_source(kvo::ClockSource::kVirtual);
  if (pc.dos.set_sandbox(ground->box) != 0) return 0;
  kvo::Interpreter in(pc);
  kvo::start_up(in, "");  // the workspace and vectors as at the prompt
  kvo::fuzz::BudgetKeySource keys(pc, "", 20000);
  pc.keyboard.attach(&keys);
  kvo::fuzz::Watchdog watchdog(pc, std::chrono::seconds(2));
  size_t start = 0;
  while (start <= size) {
    size_t end = start;
    while (end < size && data[end] != 13) ++end;
    const size_t length = std::min<size_t>(end - start, 250);
    for (size_t i = 0; i < length; ++i) in.mem.set_byte(uint16_t(kText + i), data[start + i]);
    in.mem.set_byte(uint16_t(kText + length), 13);
    bool ended = false;
    kvo::fuzz::run_on_deep_stack([&] {
      try {
        kvo::command_line_interpreter(in, kText);
      } catch (const kvo::BasicError&) {
      } catch (const kvo::PromptRestart&) {
      } catch (const kvo::InterpreterExit&) {
        ended = true;
      }
    });
    if (ended) break;
    start = end + 1;
  }
  try {
    kvo::channel_close(in, 0);
  } catch (const kvo::BasicError&) {
  }
  pc.keyboard.attach(nullptr);
  ground->check_outside();
  return 0;
}
