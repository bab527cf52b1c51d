// The screen state in the workspace (&0338 to &0363, and display_page at
// &039D), reached through named accessors. The bytes are the only home of
// this state: BASIC programs read and poke them, so nothing is cached.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "core/memory_fields.h"
#include "os/escape.h"

namespace kvo {

namespace vdu_ws {
constexpr uint16_t kPagedLines = 0x0338;     // 0 off; else &80 + scrolls left before the pause
constexpr uint16_t kWindowLeft = 0x0339;     // text window, absolute and inclusive
constexpr uint16_t kWindowTop = 0x033A;
constexpr uint16_t kWindowRight = 0x033B;
constexpr uint16_t kWindowBottom = 0x033C;
constexpr uint16_t kTextAttribute = 0x033D;  // fg bits 0-3, bg bits 4-6, flash/xor bit 7
constexpr uint16_t kQueueStart = 0x033E;     // nine parameter bytes, the last at &0346
constexpr uint16_t kQueueEnd = 0x0347;       // one past the last parameter byte
constexpr uint16_t kPendingCode = 0x0347;
constexpr uint16_t kPendingCount = 0x0348;
constexpr uint16_t kBgPattern = 0x0349;
constexpr uint16_t kFgPattern = 0x034A;
constexpr uint16_t kModeClass = 0x034B;
constexpr uint16_t kBgXorMask = 0x034C;
constexpr uint16_t kBgOrMask = 0x034D;
constexpr uint16_t kFgXorMask = 0x034E;
constexpr uint16_t kFgOrMask = 0x034F;
constexpr uint16_t kDisplayPage = 0x039D;
}  // namespace vdu_ws

constexpr uint8_t kQueueCapacity = 9;

// A text window or any rectangle of character cells, inclusive corners.
struct TextWindow {
  uint8_t left = 0;
  uint8_t top = 0;
  uint8_t right = 0;
  uint8_t bottom = 0;

  // Compared as unsigned bytes, so a cell above or left of the window is
  // outside it.
  bool contains_column(uint8_t col) const { return left <= col && col <= right; }
  bool contains_row(uint8_t row) const { return top <= row && row <= bottom; }
  bool contains(uint8_t col, uint8_t row) const { return contains_column(col) && contains_row(row); }
};

class VduState {
 public:
  explicit VduState(BasicMemory mem) : m_(mem) {}
  explicit VduState(const Interpreter& in) : m_(in.mem) {}

  KVO_BYTE_FIELD(paged_lines, vdu_ws::kPagedLines)
  KVO_BYTE_FIELD(text_attribute, vdu_ws::kTextAttribute)
  KVO_BYTE_FIELD(pending_code, vdu_ws::kPendingCode)
  KVO_BYTE_FIELD(pending_count, vdu_ws::kPendingCount)
  KVO_BYTE_FIELD(bg_pattern, vdu_ws::kBgPattern)
  KVO_BYTE_FIELD(fg_pattern, vdu_ws::kFgPattern)
  KVO_BYTE_FIELD(mode_class, vdu_ws::kModeClass)
  KVO_BYTE_FIELD(bg_xor_mask, vdu_ws::kBgXorMask)
  KVO_BYTE_FIELD(bg_or_mask, vdu_ws::kBgOrMask)
  KVO_BYTE_FIELD(fg_xor_mask, vdu_ws::kFgXorMask)
  KVO_BYTE_FIELD(fg_or_mask, vdu_ws::kFgOrMask)
  KVO_BYTE_FIELD(display_page, vdu_ws::kDisplayPage)
  KVO_BYTE_FIELD(status_flags, ws::kStatusFlags)

  TextWindow text_window() const {
    return {m_.byte(vdu_ws::kWindowLeft), m_.byte(vdu_ws::kWindowTop), m_.byte(vdu_ws::kWindowRight),
            m_.byte(vdu_ws::kWindowBottom)};
  }
  void set_text_window(const TextWindow& w) {
    m_.set_byte(vdu_ws::kWindowLeft, w.left);
    m_.set_byte(vdu_ws::kWindowTop, w.top);
    m_.set_byte(vdu_ws::kWindowRight, w.right);
    m_.set_byte(vdu_ws::kWindowBottom, w.bottom);
  }

  // A parameter of the code being dispatched, counted back from the last
  // one: parameter(0) is the byte at &0346, parameter(1) the one before.
  uint8_t parameter(unsigned from_end) const {
    return m_.byte(uint16_t(vdu_ws::kQueueEnd - 1 - (from_end % kQueueCapacity)));
  }
  // The 16-bit parameter whose high byte is parameter(from_end).
  uint16_t parameter_word(unsigned from_end) const {
    return uint16_t(parameter(from_end + 1) | parameter(from_end) << 8);
  }
  // Stores a byte that arrives while `remaining` (1 to 9) are still awaited.
  void store_parameter(uint8_t remaining, uint8_t value) {
    m_.set_byte(uint16_t(vdu_ws::kQueueEnd - remaining), value);
  }

  bool flag(uint8_t bit) const { return (status_flags() & bit) != 0; }
  void set_flag(uint8_t bit, bool on) {
    set_status_flags(uint8_t(on ? status_flags() | bit : status_flags() & ~bit));
  }

  // Properties of the mode class: odd classes have 80 columns, 8 and above
  // 30 rows, 2 and above are graphics modes.
  bool graphics_mode() const { return mode_class() >= 2; }
  uint8_t max_column() const { return (mode_class() & 1) ? 79 : 39; }
  uint8_t max_row() const { return mode_class() >= 8 ? 29 : 24; }

 private:
  BasicMemory m_;
};

}  // namespace kvo
