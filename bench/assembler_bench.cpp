// Assembler benchmark: a BASIC program assembles a 2,000-statement block
// (labels, forward references, memory operands, immediates) once with OPT 0
// and then repeatedly with OPT 2, headless, timed on the host clock.
// Prints the statements assembled per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/interpreter.h"
#include "core/startup.h"
#include "front/headless.h"
#include "pc/pc_model.h"

namespace {

constexpr int kLines = 200;           // ten statements each
constexpr int kStatementsPerLine = 10;
constexpr int kRepeats = 200;         // passes with OPT 2 after the first

// Line 15 opens the block with OPT pass (0 the first time, then 2); line
// 300 closes it and goes round again until every pass is done.
std::string program() {
  std::string text = "10 DIM code% 12000:pass=0:N%=0\n15 P%=code%:[OPT pass\n";
  for (int i = 0; i < kLines; ++i) {
    text += std::to_string(20 + i) + " .l" + std::to_string(i) + " MOV AX,BX:ADD CX,5:MOV [BX+SI+4],AL:JNE l" +
            std::to_string(i + 1 < kLines ? i + 1 : i) +
            ":INC WORD PTR [BP+2]:PUSH AX:CALL l0:LEA SI,[BX+DI+100]:SHL AX,1:DB 7\n";
  }
  text += "300 ]:pass=2:N%=N%+1:IF N%<=" + std::to_string(kRepeats) + " THEN 15\n";
  return text;
}

}  // namespace

int main() {
  kvo::PcModel pc;
  kvo::Interpreter in(pc);
  std::istringstream input(program() + "RUN\nPRINT N%\n");
  std::ostringstream output;
  kvo::HeadlessOptions options;
  options.input = &input;
  options.output = &output;
  kvo::HeadlessFrontEnd front(pc, options);
  std::string problem;
  if (!front.attach(problem)) return 1;
  const auto start = std::chrono::steady_clock::now();
  kvo::run_interpreter(in, "");
  const auto end = std::chrono::steady_clock::now();
  front.finish(problem);
  const double seconds = std::chrono::duration<double>(end - start).count();
  const double statements = double(kLines) * kStatementsPerLine * (kRepeats + 1);
  std::printf("assembler %8.3f s  %8.2f M statements/s\n", seconds, statements / seconds / 1e6);
  const std::string out = output.str();
  if (std::getenv("KVO_BENCH_SHOW")) std::fputs(out.c_str(), stdout);
  // Every pass done: N% is printed as kRepeats + 1 after the run.
  if (out.find(" " + std::to_string(kRepeats + 1) + "\n") == std::string::npos) {
    std::fprintf(stderr, "the benchmark program failed:\n%s\n", out.substr(out.size() > 400 ? out.size() - 400 : 0).c_str());
    return 1;
  }
  return 0;
}
