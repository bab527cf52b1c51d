// The command line: options, the front end, and the interpreter thread.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "asm/machine_call.h"
#include "core/command_line_program.h"
#include "core/interpreter.h"
#include "core/startup.h"
#include "front/audio_output.h"
#include "front/front_end.h"
#include "front/png_writer.h"
#include "core/program_file_tool.h"
#include "front/terminal_graphics.h"
#include "front/window_front_end.h"
#include "pc/pc_model.h"

namespace {

// 512 MiB. At kMaxExpressionDepth, 50,000 levels of 150 bytes take about 7.5 MB and of 600 bytes
// about 30 MB, so raising the depth limit means checking this size again.
constexpr size_t kInterpreterStackBytes = size_t(512) << 20;
// Nested expressions the interpreter thread's stack holds with a wide
// margin: a level takes about 150 bytes, 600 under the sanitizers (which
// cannot unwind an exception through much more than 64 MiB of stack).
constexpr uint32_t kMaxExpressionDepth = 50000;

// Plain text, not tied to the option chain in main: an option added or changed there has to be
// changed here as well.
const char kUsage[] =
    "Usage: kvobasic [options] [program]\n"
    "\n"
    "Runs PC KVO BASIC. With a program file (default extension .KVO), loads and\n"
    "runs it at once; otherwise shows the banner and the > prompt.\n"
    "\n"
    "Options:\n"
    "  --headless          standard input is typed, standard output shows the screen\n"
    "  --terminal          run in this terminal\n"
    "  --window            run in a window\n"
    "  --smooth            scale the window's picture smoothly, not by whole steps\n"
    "  --fullscreen        start the window full screen (Alt+Enter or F11 toggles)\n"
    "  --terminal-graphics=symbols|sixel|kitty|iterm2|auto\n"
    "                      how the terminal shows graphics modes (doc/terminal.md)\n"
    "  --keys FILE         type the key script FILE (see doc/key_script.md)\n"
    "  --screen FILE       write the final 25 text rows to FILE\n"
    "  --png FILE          write the final frame to FILE as a PNG image\n"
    "  --virtual-clock     a deterministic clock: every wait completes at once\n"
    "  --printer FILE      append printer output to FILE\n"
    "  --drive X=DIR       map drive letter X to the directory DIR\n"
    "  --sandbox DIR       confine every path to DIR and refuse external commands\n"
    "  --wav FILE          record the loudspeaker to FILE (44,100 Hz mono WAV)\n"
    "  --audio             play the loudspeaker in a headless run too\n"
    "  --no-audio          never play the loudspeaker\n"
    "  --list FILE         print the program file FILE as LIST shows it, and end\n"
    "  --tokenise IN OUT   write the program file IN (or a listing) tokenised to OUT\n"
    "  --no-cache          run without the interpreter's caches (as KVO_NO_CACHE=1)\n"
    "  -h, --help          show this help\n"
    "  --version           show the version and the optional features built in\n"
    "  --                  end of the options: what follows is the command tail\n"
    "\n"
    "A program file is tokenised, or a text listing of numbered lines (LF or CR LF\n"
    "line ends, an optional #! first line), tokenised as if typed.\n"
    "\n"
    "Without --headless, --terminal or --window: a window when this build has one\n"
    "and a display is there (DISPLAY or WAYLAND_DISPLAY), else this terminal when\n"
    "standard input and output are terminals, else headless. A --keys script, or\n"
    "standard input from a pipe or a file, rules out the window and the terminal.\n"
    "\n"
    "Exit status: 0 normally; 1 when a program file cannot be used, --screen,\n"
    "--png or --wav cannot be written, or the program named here stopped on an\n"
    "untrapped error before the end of input; 2 for a wrong command line.\n";

// The optional parts this run can use, for --version: built in, and their
// library opened (asking opens it).
struct BuildFeature {
  const char* name;
  bool (*available)();
};
// The table's order is the order in which --version prints the names.
constexpr BuildFeature kBuildFeatures[] = {
    {"window", kvo::window_available},
    {"sound", kvo::audio_available},
    {"terminal graphics", kvo::terminal_images_available},
    {"png", kvo::png_supported},
};

// Asks each probe in turn and joins the names of those that answer true. With only the window and
// png present the result is "window, png"; with nothing present it is "none", so the line printed
// is never blank.
std::string build_features() {
  std::string features;
  for (const BuildFeature& f : kBuildFeatures)
    if (f.available()) features += (features.empty() ? "" : ", ") + std::string(f.name);
  return features.empty() ? "none" : features;
}

// What the two threads share. It lives on main's stack and owns neither object it points to, so
// main must keep all three alive until the interpreter thread has been joined.
struct ThreadJob {
  kvo::Interpreter* interpreter;
  std::string tail;
  kvo::FrontEnd* front;
  int status = 0;
};

void* interpreter_thread(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  // The status is stored before the front end hears of the end, so it is already in place when
  // interpreter_ended is called.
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
  // pthread_create returns its error code and does not set errno, hence strerror(rc) below. The
  // attributes are needed only for this call and are destroyed whether or not it worked.
  int rc = pthread_create(&thread, &attr, interpreter_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // A front end that needs the main thread cannot give it up to the interpreter, so here there
    // is no fallback.
    if (job.front->needs_main_thread()) {
      std::fprintf(stderr, "kvobasic: cannot start the interpreter thread: %s\n", std::strerror(rc));
      return kvo::kExitFailure;
    }
    // Fallback: the interpreter runs to its end on the main thread, and the front end's run() is
    // not called.
    interpreter_thread(&job);
    return job.status;
  }
  job.front->run();
  // The join comes before job.status is read: it makes the other thread's write visible and
  // ensures that nothing uses job after the return.
  pthread_join(thread, nullptr);
  return job.status;
}

// Takes the next argument whatever it looks like, so "--keys --png" names a key script called
// "--png". Moving i on keeps main's loop from seeing the value as an option; when it fails, i
// stays where it was.
bool take_value(int argc, char** argv, int& i, std::string& out) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "kvobasic: %s needs a value\n", argv[i]);
    return false;
  }
  out = argv[++i];
  return true;
}

// problem is a reference, so a call such as report_tool(list_program_file(..., problem), problem)
// sees the text that the inner call has just filled in. On success nothing is printed.
int report_tool(int status, const std::string& problem) {
  if (status != kvo::kExitSuccess) std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
  return status;
}

// --terminal draws on standard output, which must be a terminal; keys may
// come from a pipe (they are typed as they arrive), which is worth a word.
bool check_terminal() {
  if (!isatty(STDOUT_FILENO)) {
    std::fputs("kvobasic: --terminal needs a terminal on standard output (try --headless)\n", stderr);
    return false;
  }
  if (!isatty(STDIN_FILENO))
    std::fputs("kvobasic: standard input is not a terminal: its bytes are typed as keys\n", stderr);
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
    // main has checked that a mapping has at least three characters with "=" second, so both
    // accesses are in range: "C=/tmp" gives the letter C and the directory "/tmp".
    if (dos.map_drive(mapping[0], mapping.substr(2)) != 0) {
      std::fprintf(stderr, "kvobasic: cannot map drive %s\n", mapping.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

// Options are parsed in full before anything is built; then come the PC model, its DOS settings,
// the interpreter, the front end and the sound. After the run the outputs are finished one by one,
// and each may turn a success into a failure.
int main(int argc, char** argv) {
  kvo::FrontEndOptions options;
  std::vector<std::string> tail_words;
  bool options_ended = false;
  std::string problem;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool ok = true;
    // The first word that is not an option starts the command tail, and everything after it
    // belongs to the tail too: in "PROG --headless" both words go to the program. An empty word, a
    // lone "-" and a single-dash word other than -h also count as tail.
    if (options_ended || !tail_words.empty() || arg.empty() || arg[0] != '-' || arg.size() == 1 ||
        (arg[1] != '-' && arg != "-h")) {
      tail_words.push_back(arg);  // the command tail, "/5 PROG" included
    } else if (arg == "--") {
      // Lets a program whose name starts with "--" be given.
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kvo::kExitSuccess;
    } else if (arg == "--version") {
      std::printf("kvobasic 4.82\noptional features: %s\n", build_features().c_str());
      return kvo::kExitSuccess;
    } else if (arg == "--list") {
      std::string file;
      if (!take_value(argc, argv, i, file)) return kvo::kExitUsage;
      // Like --help and --version, the file tools end the run here: no PC is built, and arguments
      // after theirs are not looked at.
      return report_tool(kvo::list_program_file(file, std::cout, problem), problem);
    } else if (arg == "--tokenise") {
      std::string from, to;
      // The || works from left to right, so IN is taken before OUT.
      if (!take_value(argc, argv, i, from) || !take_value(argc, argv, i, to)) return kvo::kExitUsage;
      return report_tool(kvo::tokenise_program_file(from, to, problem), problem);
    } else if (arg == "--headless") {
      // The three front-end options set the same field, so the last one given wins.
      options.kind = kvo::FrontEndKind::kHeadless;
    } else if (arg == "--terminal") {
      options.kind = kvo::FrontEndKind::kTerminal;
    } else if (arg.rfind("--terminal-graphics=", 0) == 0) {
      options.terminal_graphics = arg.substr(arg.find('=') + 1);
      // The parse only checks the word; the text itself is what stays in the options.
      if (!kvo::parse_terminal_graphics(options.terminal_graphics)) {
        std::fprintf(stderr, "kvobasic: --terminal-graphics wants symbols, sixel, kitty, iterm2 or auto\n");
        ok = false;
      }
    } else if (arg == "--window") {
      options.kind = kvo::FrontEndKind::kWindow;
    } else if (arg == "--smooth") {
      options.smooth = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--virtual-clock") {
      options.virtual_clock = true;
    } else if (arg == "--no-cache") {
      // Set while parsing, before the interpreter is constructed; the final 1 replaces a value
      // inherited from the environment.
      setenv("KVO_NO_CACHE", "1", 1);  // the one switch the interpreter reads
    } else if (arg == "--keys") {
      ok = take_value(argc, argv, i, options.key_script);
    } else if (arg == "--screen") {
      ok = take_value(argc, argv, i, options.screen_file);
    } else if (arg == "--png") {
      ok = take_value(argc, argv, i, options.png_file);
      // Asked now, so that a missing library is reported before the program runs and not when the
      // final frame is due.
      if (ok && !kvo::png_supported()) {
        std::fprintf(stderr, "kvobasic: --png needs libpng: %s\n", kvo::png_problem().c_str());
        ok = false;
      }
    } else if (arg == "--printer") {
      ok = take_value(argc, argv, i, options.printer_file);
    } else if (arg == "--sandbox") {
      ok = take_value(argc, argv, i, options.sandbox_dir);
    } else if (arg == "--wav") {
      ok = take_value(argc, argv, i, options.wav_file);
    } else if (arg == "--audio") {
      options.audio_on = true;
    } else if (arg == "--no-audio") {
      // Kept apart from audio_on: with both given, the choice made below is off, whatever their
      // order.
      options.audio_off = true;
    } else if (arg == "--drive") {
      std::string mapping;
      ok = take_value(argc, argv, i, mapping);
      // "C=" is too short and "CD=/tmp" has its "=" in the wrong place; both are refused.
      // configure_dos relies on this shape.
      if (ok && (mapping.size() < 3 || mapping[1] != '=')) {
        std::fprintf(stderr, "kvobasic: --drive wants X=DIR, not %s\n", mapping.c_str());
        ok = false;
      }
      if (ok) options.drives.push_back(mapping);
    } else {
      std::fprintf(stderr, "kvobasic: unknown option %s (try --help)\n", arg.c_str());
      ok = false;
    }
    if (!ok) return kvo::kExitUsage;
  }

  std::string tail;
  // Words are joined by one space: "/5" and "PROG" become "/5 PROG". Spaces inside a quoted
  // argument are kept, but its quotes were already removed by the shell.
  for (const std::string& w : tail_words) tail += (tail.empty() ? "" : " ") + w;
  options.program = tail;

  auto pc = std::make_unique<kvo::PcModel>();
  // Checked only when --terminal was given; without a choice the kind is left to make_front_end.
  if (options.kind == kvo::FrontEndKind::kTerminal && !check_terminal()) return kvo::kExitUsage;
  // The sandbox and the drives are in place before the interpreter and the front end are made.
  if (!configure_dos(pc->dos, options)) return kvo::kExitFailure;
  auto interpreter = std::make_unique<kvo::Interpreter>(*pc);
  interpreter->max_expression_depth = kMaxExpressionDepth;
  auto front = kvo::make_front_end(*pc, options, problem);
  if (!front) {
    std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
    return kvo::kExitFailure;
  }
  // Locals are destroyed in reverse order, so the sound output goes before the front end and the
  // interpreter, and the PC model that all of them were given goes last.
  kvo::AudioOutput audio;
  {
    const auto choice = options.audio_off ? kvo::AudioChoice::kOff
                        : options.audio_on ? kvo::AudioChoice::kOn
                                           : kvo::AudioChoice::kAuto;
    std::string warning;
    if (!audio.start(*pc, options.wav_file, choice, front->interactive(), problem, warning)) {
      std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
      return kvo::kExitFailure;
    }
    if (!warning.empty()) std::fprintf(stderr, "kvobasic: %s\n", warning.c_str());
  }
  ThreadJob job{interpreter.get(), tail, front.get()};
  // The front end has the last word on the interpreter's status, and can replace it.
  int status = front->exit_status(run_on_large_stack(job));
  front->finish();
  // Read after the interpreter has ended, and printed only once the front end has finished.
  std::fputs(interpreter->host_messages.c_str(), stderr);
  // A transcript that could not be written stops the run (status 130): that
  // is a failure too.
  if (!front->finished_ok() && (status == kvo::kExitSuccess || status == kvo::kStoppedStatus))
    status = kvo::kExitFailure;
  // A sound failure is reported in every case but changes only a success, so an earlier, more
  // telling status survives. The PNG below follows the same rule.
  if (!audio.finish(problem)) {
    std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
    if (status == kvo::kExitSuccess) status = kvo::kExitFailure;
  }
  if (!options.png_file.empty() && !kvo::save_final_frame(*pc, options.png_file, problem)) {
    std::fprintf(stderr, "kvobasic: %s\n", problem.c_str());
    if (status == kvo::kExitSuccess) status = kvo::kExitFailure;
  }
  return status;
}
