// Placeholder until the DOS layer lands.
#include "os/file_blocks.h"
#include <cstdio>
#include <string>
#include "core/errors.h"
namespace kvo {
namespace {
std::string name_at(Interpreter& in, uint16_t text) {
  std::string s;
  while (in.mem.byte(text) != 13 && s.size() < 250) s += char(in.mem.byte(text++));
  if (s.find('.') == std::string::npos) s += ".KVO";
  return s;
}
}  // namespace
LoadedBlock load_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset, uint32_t maximum) {
  FILE* f = std::fopen(name_at(in, name_text).c_str(), "rb");
  if (!f) signal_error(214, "File not found");
  uint32_t n = 0;
  int c;
  while (n < maximum && (c = std::fgetc(f)) != EOF) in.pc.memory.write8(linear_address(segment, uint16_t(offset + n++)), uint8_t(c));
  std::fclose(f);
  return {n, n < maximum};
}
void save_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset, uint32_t length) {
  FILE* f = std::fopen(name_at(in, name_text).c_str(), "wb");
  if (!f) signal_error(214, "File not found");
  for (uint32_t i = 0; i < length; ++i) std::fputc(in.pc.memory.read8(linear_address(segment, uint16_t(offset + i))), f);
  std::fclose(f);
}
}  // namespace kvo
