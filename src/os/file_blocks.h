// Placeholder until the DOS layer lands: whole-file transfers.
#pragma once
#include <cstdint>
#include "core/interpreter.h"
namespace kvo {
constexpr uint32_t kMaxFileBlock = 0x10000;
struct LoadedBlock {
  uint32_t count;
  bool short_read;
};
LoadedBlock load_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset, uint32_t maximum);
void save_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset, uint32_t length);
}  // namespace kvo
