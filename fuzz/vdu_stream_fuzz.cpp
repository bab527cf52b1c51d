// The VDU byte stream: the first byte picks a screen mode, every other byte
// goes into the driver (graphics, windows, palettes, fills included).
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "core/interpreter.h"
#include "vdu/vdu_driver.h"

namespace {

constexpr uint8_t kModes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 8192) return 0;
  // One machine for the process: the MODE that starts every input resets
  // the driver and clears the display memory it uses.
  static kvo::PcModel* pc = new kvo::PcModel;
  static kvo::Interpreter* in = new kvo::Interpreter(*pc);
  kvo::vdu_reset(*in);
  try {
    kvo::vdu_write(*in, 22);
    kvo::vdu_write(*in, kModes[data[0] % std::size(kModes)]);
    for (size_t i = 1; i < size; ++i) kvo::vdu_write(*in, data[i]);
  } catch (const kvo::BasicError&) {
    // Escape pending in a flood fill, or a fill without stack room.
  }
  return 0;
}
