// Program files: the input is a program file, damaged or not. The first
// byte chooses what is done with it: run at start-up (the command line),
// or LOADed, listed, renumbered, saved and loaded again; CHAINed from a
// program. Running stops after a poll budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/interpreter.h"
#include "core/startup.h"
#include "fuzz_support.h"

namespace {

struct Use {
  const char* tail;
  const char* typed;
};
constexpr Use kUses[] = {
    {"P", "LIST\n"},
    {"", "LOAD \"P\"\nLIST\nRENUMBER\nLIST\nSAVE \"Q\"\nNEW\nLOAD \"Q\"\nLIST\nOLD\n"},
    {"", "10 CHAIN \"P\"\nRUN\nLIST\n"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvo::fuzz::ScratchDir* dir = new kvo::fuzz::ScratchDir;
  if (size == 0 || size > 65536) return 0;
  const Use& use = kUses[data[0] % std::size(kUses)];
  dir->empty();
  dir->write("P.KVO", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  kvo::PcModel pc;
  pc.clock.set_source(kvo::ClockSource::kVirtual);
  if (pc.dos.set_sandbox(dir->path()) != 0) return 0;
  kvo::Interpreter in(pc);
  kvo::fuzz::BudgetKeySource keys(pc, use.typed, 20000);
  pc.keyboard.attach(&keys);
  kvo::fuzz::Watchdog watchdog(pc, std::chrono::seconds(2));
  kvo::fuzz::run_on_deep_stack([&] { kvo::run_interpreter(in, use.tail); });
  pc.keyboard.attach(nullptr);
  return 0;
}
