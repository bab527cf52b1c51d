// Accessors for fields at fixed offsets of BASIC memory, for classes that
// hold the memory view as `m_` (the workspace, the VDU state). Each field
// reads and writes the bytes themselves, so nothing can go stale.
#pragma once

#define KVO_WORD_FIELD(name, offset)                \
  uint16_t name() const { return m_.word(offset); } \
  void set_##name(uint16_t v) { m_.set_word(offset, v); }
#define KVO_BYTE_FIELD(name, offset)               \
  uint8_t name() const { return m_.byte(offset); } \
  void set_##name(uint8_t v) { m_.set_byte(offset, v); }
