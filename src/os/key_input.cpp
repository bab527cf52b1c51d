#include "os/key_input.h"

#include "asm/os_vectors.h"
#include "core/errors.h"
#include "os/escape.h"
#include "os/key_translation.h"

namespace kvo {

namespace {

constexpr uint16_t kExpansionCount = 0x0313;
constexpr uint16_t kExpansionOffset = 0x0314;
constexpr uint16_t kExpansionSegment = 0x0316;
constexpr int kKeyCount = 24;
constexpr uint16_t kKeyAreaEnd = ws::kKeyDefinitions + 0x100;

// The next byte of the key expansion in progress.
uint8_t take_expansion_byte(Interpreter& in) {
  BasicMemory& mem = in.mem;
  uint16_t offset = mem.word(kExpansionOffset);
  uint8_t b = mem.word(kExpansionSegment) == kBasicSegment
                  ? mem.byte(offset)
                  : keyword_key_area()[offset % kKeywordKeyAreaSize];
  mem.set_word(kExpansionOffset, uint16_t(offset + 1));
  mem.set_byte(kExpansionCount, uint8_t(mem.byte(kExpansionCount) - 1));
  return b;
}

void start_expansion(Interpreter& in, uint16_t segment, uint16_t offset, uint8_t length) {
  in.mem.set_word(kExpansionSegment, segment);
  in.mem.set_word(kExpansionOffset, offset);
  in.mem.set_byte(kExpansionCount, length);
}

// The *KEY number of an internal code &80 to &9B.
int key_number(uint8_t internal_code) {
  int n = internal_code ^ 0x90;
  return n >= 24 ? n - 12 : n;
}

// The position of key n's length byte, or 0 when the definitions are not
// consistent (walking them must reach key 23's text inside the area).
uint16_t key_definition(const Interpreter& in, int n) {
  uint32_t at = ws::kKeyDefinitions;
  uint32_t found = 0;
  for (int k = 0; k < kKeyCount; ++k) {
    if (at >= kKeyAreaEnd) return 0;
    if (k == n) found = at;
    if (k < kKeyCount - 1) at += 1 + in.mem.byte(uint16_t(at));
  }
  return uint16_t(found);
}

}  // namespace

bool key_fetch(Interpreter& in, KeyCode& key) {
  for (;;) {
    if (in.mem.byte(kExpansionCount) != 0) {
      uint8_t b = take_expansion_byte(in);
      key = {b, b};
      return true;
    }
    std::optional<uint8_t> c = in.pc.keyboard.dos_direct_input();
    if (!c) return false;
    if (*c != 0) {
      key = {*c, *c};
      return true;
    }
    std::optional<uint8_t> extended = in.pc.keyboard.dos_direct_input();
    uint8_t code = translate_extended_key(extended.value_or(0));
    if (code == 0) return false;
    if (code >= 0x80 && code <= 0x9B) {
      uint16_t definition = key_definition(in, key_number(code));
      uint8_t length = definition != 0 ? in.mem.byte(definition) : 0;
      if (length == 0) {
        key = {code, 0};
        return true;
      }
      start_expansion(in, kBasicSegment, uint16_t(definition + 1), length);
    } else if (code >= kFirstKeywordKey && code <= kLastKeywordKey) {
      start_expansion(in, kNativeSegment, keyword_key_offset(code), uint8_t(keyword_key_text(code).size()));
    } else {
      key = {code, 0};
      return true;
    }
  }
}

namespace {
void note_escape(Interpreter& in, const KeyCode& key) {
  uint8_t flags = in.ws.status_flags();
  if (key.al == 27 && !(flags & status::kEscapeDisabled)) in.ws.set_status_flags(flags | status::kEscapePending);
}
}  // namespace

KeyCode key_read(Interpreter& in) {
  KeyCode key;
  while (!key_fetch(in, key)) {
    if (!in.pc.keyboard.wait_for_key()) throw InterpreterExit{0};
  }
  note_escape(in, key);
  return key;
}

bool timed_key_read(Interpreter& in, uint16_t limit, KeyCode& key) {
  Clock& clock = in.pc.clock;
  Clock::Instant deadline = clock.now() + Clock::centiseconds(limit);
  for (;;) {
    if (key_fetch(in, key)) {
      note_escape(in, key);
      return true;
    }
    if (!in.pc.keyboard.wait_for_key_until(deadline)) return false;
  }
}

KeyCode call_input_vector(Interpreter& in) { return key_read(in); }

bool call_timed_input_vector(Interpreter& in, uint16_t limit, KeyCode& key) {
  return timed_key_read(in, limit, key);
}

}  // namespace kvo
