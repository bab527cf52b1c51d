// Key scripts: text files that say what to type, with names for the keys
// that have no character and pauses that make keys arrive while a program
// runs. The syntax is described in doc/key_script.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace kvo {

struct ScriptStep {
  enum class Kind : uint8_t {
    kKey,        // type `key`
    kPause,      // the next key arrives `centiseconds` after the previous one, unasked
    kHoldShift,  // hold the left Shift key down for `centiseconds`
  };
  Kind kind = Kind::kKey;
  KeyEvent key;
  uint32_t centiseconds = 0;

  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

struct KeyScript {
  std::vector<ScriptStep> steps;
  // Empty when the script is good; else "FILE:LINE: what is wrong".
  std::string error;
};

// `source_name` is used only in error messages.
KeyScript parse_key_script(std::string_view text, std::string_view source_name);

}  // namespace kvo
