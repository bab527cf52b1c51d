// Interpreter benchmark: typical BASIC loops run headless, timed on the
// host clock. Prints the time per program and the statements per second of
// the simplest loop.
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/interpreter.h"
#include "core/startup.h"
#include "front/headless.h"
#include "pc/pc_model.h"

namespace {

struct Program {
  const char* name;
  const char* text;
  // A fixed count worked out from the text, not measured: 2,000,000 turns of an assignment and a
  // NEXT make 4e6, with the single FOR left out.
  double statements;  // statements executed, for the rate
};

// FNF(12) makes 12 calls of two statements each, the IF and the return; the assignment to X and
// the NEXT bring a turn to 26. LEFT$ holds A$ at 200 characters, so it stops growing early. The
// array count covers only the 300 by 1,000 loop.
const Program kPrograms[] = {
    {"integer loop", "10 FOR I%=1 TO 2000000:A%=A%+1:NEXT\n", 4e6},
    {"real arithmetic", "10 FOR I=1 TO 500000:A=A+I*1.5/3:NEXT\n", 1e6},
    {"string building", "10 FOR I%=1 TO 200000:A$=LEFT$(A$+CHR$(65+I% MOD 26),200):NEXT\n", 4e5},
    {"recursive FN", "10 DEF FNF(N):IF N<2 THEN =1 ELSE =N*FNF(N-1)\n20 FOR I%=1 TO 30000:X=FNF(12):NEXT\n",
     30000.0 * 26},
    {"GOSUB and arrays", "10 DIM A%(999)\n20 FOR I%=0 TO 999:GOSUB 100:NEXT\n30 FOR J%=1 TO 300:FOR I%=0 TO 999:S%=S%+A%(I%):NEXT:NEXT\n40 END\n100 A%(I%)=I%*2:RETURN\n",
     300000.0 * 2},
};

// Feeds the program in as typed lines followed by RUN, so the time includes start-up and line
// entry. Returns -1 when the front end cannot attach.
double run(const Program& p) {
  kvo::PcModel pc;
  kvo::Interpreter in(pc);
  std::istringstream input(std::string(p.text) + "RUN\n");
  std::ostringstream output;
  kvo::HeadlessOptions options;
  options.input = &input;
  options.output = &output;
  kvo::HeadlessFrontEnd front(pc, options);
  std::string problem;
  if (!front.attach(problem)) return -1;
  auto start = std::chrono::steady_clock::now();
  kvo::run_interpreter(in, "");
  auto end = std::chrono::steady_clock::now();
  front.finish(problem);
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  for (const Program& p : kPrograms) {
    double seconds = run(p);
    std::printf("%-18s %8.3f s  %8.1f M statements/s\n", p.name, seconds, p.statements / seconds / 1e6);
  }
  return 0;
}
