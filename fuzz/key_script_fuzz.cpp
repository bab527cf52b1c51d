// The key-script parser (--keys).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "front/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The view carries its own length, so zero bytes and unterminated input reach the parser
  // unchanged.
  kvo::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.keys");
  return 0;
}
