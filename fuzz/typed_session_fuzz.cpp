// The whole interpreter from the keyboard: the input is typed at the prompt
// (program lines, immediate statements, commands), with the statement loop
// and the evaluator stopped after a poll budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/interpreter.h"
#include "core/startup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvo::fuzz::ScratchDir* dir = new kvo::fuzz::ScratchDir;
  if (size > 4096) return 0;
  dir->empty();
  kvo::PcModel pc;
  pc.clock.set_source(kvo::ClockSource::kVirtual);
  if (pc.dos.set_sandbox(dir->path()) != 0) return 0;
  kvo::Interpreter in(pc);
  kvo::fuzz::BudgetKeySource keys(pc, std::string(reinterpret_cast<const char*>(data), size), 20000);
  pc.keyboard.attach(&keys);
  kvo::fuzz::Watchdog watchdog(pc, std::chrono::seconds(2));
  kvo::fuzz::run_on_deep_stack([&] { kvo::run_interpreter(in, ""); });
  pc.keyboard.attach(nullptr);
  return 0;
}
