// Placeholder until the DOS layer lands: whole-file transfers.
#pragma once
#include <cstdint>
#include "core/interpreter.h"
namespace kvo {
uint32_t load_file_block(Interpreter& in, uint16_t name, uint16_t address, uint32_t capacity);
void save_file_block(Interpreter& in, uint16_t name, uint16_t address, uint32_t length);
}  // namespace kvo
