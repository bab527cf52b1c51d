// Front ends show the PC model's screen and feed its keyboard; they never
// touch interpreter state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pc/pc_model.h"

namespace kvo {

enum class FrontEndKind { kAuto, kHeadless, kTerminal, kWindow };

struct FrontEndOptions {
  FrontEndKind kind = FrontEndKind::kAuto;
  bool virtual_clock = false;
  std::string key_script;
  std::string screen_file;
  std::string png_file;
  std::string printer_file;
  std::string sandbox_dir;
  std::vector<std::string> drives;  // "X=DIR"
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // After the interpreter has ended: final screen files, terminal restored.
  virtual void finish() = 0;
};

// The front end the options ask for (or the best available); null with a
// message in `problem` when it cannot start.
std::unique_ptr<FrontEnd> make_front_end(PcModel& pc, const FrontEndOptions& options, std::string& problem);

}  // namespace kvo
