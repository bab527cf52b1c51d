// The command line: options, the front end, and the interpreter thread.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "core/startup.h"
#include "front/front_end.h"
#include "pc/pc_model.h"

namespace {

constexpr size_t kInterpreterStackBytes = size_t(512) << 20;
// Nested expressions the interpreter thread's stack holds with a wide
// margin: a level takes about 150 bytes, 600 under the sanitizers (which
// cannot unwind an exception through much more than 64 MiB of stack).
constexpr uint32_t kMaxExpressionDepth = 50000;

const char kUsage[] =
    "Usage: kvobasic [options] [program]\n"
    "\n"
    "Runs PC KVO BASIC. With a program file (default extension .KVO), loads and\n"
    "runs it at once; otherwise shows the banner and the > prompt.\n"
    "\n"
    "Options:\n"
    "  --headless          standard input is typed, standard output shows the screen\n"
    "  --terminal          run in this terminal (the default when it is one)\n"
    "  --window            run in a window\n"
    "  --keys FILE         type the key script FILE (see doc/key_script.md)\n"
    "  --screen FILE       write the final 25 text rows to FILE\n"
    "  --png FILE          write the final frame to FILE as a PNG image\n"
    "  --virtual-clock     a deterministic clock: every wait completes at once\n"
    "  --printer FILE      append printer output to FILE\n"
    "  --drive X=DIR       map drive letter X to the directory DIR\n"
    "  --sandbox DIR       confine every path to DIR and refuse external commands\n"
    "  --no-cache          run without the interpreter's caches (as KVO_NO_CACHE=1)\n"
    "  --help              show this help\n"
    "  --version           show the version\n";

struct ThreadJob {
  kvo::Interpreter* interpreter;
  std::string tail;
  kvo::FrontEnd* front;
  int status = 0;
};

void* interpreter_thread(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  job->status = kvo::run_interpreter(*job->interpreter, job->tail);
  job->front->interpreter_ended();
  return nullptr;
}

// Runs the interpreter on a thread whose stack is deep enough for every
// nesting the BASIC stack's room check allows, while the main thread runs
// the front end.
int run_on_large_stack(ThreadJob& job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kInterpreterStackBytes);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, interpreter_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    if (job.front->needs_main_thread()) {
      std::fprintf(stderr, "kvobasic: cannot start the interpreter thread: %s\n", std::strerror(rc));
      return 2;
    }
    interpreter_thread(&job);
    return job.status;
  }
  job.front->run();
  pthread_join(thread, nullptr);
  return job.status;
}

bool take_value(int argc, char** argv, int& i, std::string& out) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "kvobasic: %s needs a value\n", argv[i]);
    return false;
  }
  out = argv[++i];
  return true;
}

// The DOS layer's settings from the command line.
bool configure_dos(kvo::Dos& dos, const kvo::FrontEndOptions& options) {
  if (!options.printer_file.empty()) dos.set_printer_file(options.printer_file);
  if (!options.sandbox_dir.empty() && dos.set_sandbox(options.sandbox_dir) != 0) {
    std::fprintf(stderr, "kvobasic: cannot use %s as the sandbox\n", options.sandbox_dir.c_str());
    return false;
  }
  for (const std::string& mapping : options.drives) {
    if (dos.map_drive(mapping[0], mapping.substr(2)) != 0) {
      std::fprintf(stderr, "kvobasic: cannot map drive %s\n", mapping.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kvo::FrontEndOptions options;
  std::vector<std::string> tail_words;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool ok = true;
    if (!tail_words.empty() || arg.empty() || arg[0] != '-' || arg.size() == 1 || arg[1] != '-') {
      tail_words.push_back(arg);  // the command tail, "/5 PROG" included
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::puts("kvobasic 4.82");
      return 0;
    } else if (arg == "--headless") {
      options.kind = kvo::FrontEndKind::kHeadless;
    } else if (arg == "--terminal") {
      options.kind = kvo::FrontEndKind::kTerminal;
    } else if (arg == "--window") {
      options.kind = kvo::FrontEndKind::kWindow;
    } else if (arg == "--virtual-clock") {
      options.virtual_clock = true;
    } else if (arg == "--no-cache") {
      setenv("KVO_NO_CACHE", "1", 1);  // the one switch the interpreter reads
    } else if (arg == "--keys") {
      ok = take_value(argc, argv, i, options.key_script);
    } else if (arg == "--screen") {
      ok = take_value(argc, argv, i, options.screen_file);
    } else if (arg == "--png") {
      ok = take_value(argc, argv, i, options.png_file);
    } else if (arg == "--printer") {
      ok = take_value(argc, argv, i, options.printer_file);
    } else if (arg == "--sandbox") {
      ok = take_value(argc, argv, i, options.sandbox_dir);
    } else if (arg == "--drive") {
      std::string mapping;
      ok = take_value(argc, argv, i, mapping);
      if (ok && (mapping.size() < 3 || mapping[1] != '=')) {
        std::fprintf(stderr, "kvobasic: --drive wants X=DIR, not %s\n", mapping.c_str());
        ok = false;
      }
      if (ok) options.drives.push_back(mapping);
    } else {
      std::fprintf(stderr, "kvobasic: unknown option %s (try --help)\n", arg.c_str());
      ok = false;
    }
    if (!ok) return 2;
  }

  std::string tail;
  for (const std::string& w : tail_words) tail += (tail.empty() ? "" : " ") + w;

  auto pc = std::make_unique<kvo::PcModel>();
  if (!configure_dos(pc->dos, options)) return 2;
  auto interpreter = std::make_unique<kvo::Interpreter>(*pc);
  interpreter->max_expression_depth = kMaxExpressionDepth;
  std::string problem;
  auto front = kvo::make_front_end(*pc, options, problem);
  if (!front) {
    std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
    return 2;
  }
  ThreadJob job{interpreter.get(), tail, front.get()};
  int status = run_on_large_stack(job);
  front->finish();
  if (!options.png_file.empty() && !kvo::save_final_frame(*pc, options.png_file, problem)) {
    std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
    if (status == 0) status = 1;
  }
  return status;
}
