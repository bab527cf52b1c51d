// Whole files to and from memory, for LOAD, SAVE, CHAIN, *LOAD and *SAVE.
//
// The name is read from command text at a text position (parse_file_name
// with the default extension). The block is in the PC's address space at
// segment:offset; offsets wrap inside the segment, so a block never leaves
// it. Failures are raised as BASIC errors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/interpreter.h"

namespace kvo {

constexpr uint32_t kMaxFileBlock = 0x10000;  // one segment

struct LoadedBlock {
  uint32_t count;   // bytes read
  bool short_read;  // fewer than the maximum
};

// Reads up to maximum bytes (at most kMaxFileBlock) of the named file.
// "File not found" if it does not exist.
LoadedBlock load_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset,
                            uint32_t maximum);

// The bytes of the named file, at most maximum of them (a longer file is
// cut there). "File not found" if it does not exist.
std::vector<uint8_t> read_file_bytes(Interpreter& in, uint16_t name_text, uint32_t maximum);

// Writes length bytes (at most kMaxFileBlock) to the named file. The file
// is replaced only once the new contents are completely written: a write
// that fails ("Disk full", a disk or device fault) leaves the old file as
// it was.
void save_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset,
                     uint32_t length);

}  // namespace kvo
