/*
 * Keeps a small character screen up to date from a stream of VDU bytes, and tells when the video
 * adapter itself has something to show. put() sorts each byte into parameter, control code, delete
 * or printable character; control() moves the cursor or sets how many parameter bytes to drop.
 */
#include "front/terminal_teletype.h"

#include <algorithm>
#include <array>

namespace kvo {

namespace {

// Parameter bytes that follow each VDU code 0 to 31.
constexpr std::array<uint8_t, 32> kParameterCount = {
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 1, 2, 5, 0, 0, 1, 9, 8, 5, 0, 0, 4, 4, 0, 2,
};

}  // namespace

TeletypeScreen::TeletypeScreen() { clear(); }

void TeletypeScreen::clear() {
  cells_.assign(kColumns * kRows, TextCell{' ', kAttribute});
  column_ = row_ = 0;
}

void TeletypeScreen::line_feed() {
  // The cursor's column stays; past the last row the contents move up one row and a blank one
  // enters below.
  if (++row_ < kRows) return;
  row_ = kRows - 1;
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), TextCell{' ', kAttribute});
}

void TeletypeScreen::control(uint8_t code) {
  switch (code) {
    case 8:
      if (column_ > 0) --column_;
      break;
    case 9:
      if (++column_ == kColumns) {
        column_ = 0;
        line_feed();
      }
      break;
    case 10: line_feed(); break;
    case 11:
      if (row_ > 0) --row_;
      break;
    case 12: clear(); break;
    case 13: column_ = 0; break;
    case 30: column_ = row_ = 0; break;
    default: skip_ = kParameterCount[code]; break;
  }
}

void TeletypeScreen::put(uint8_t byte) {
  used_ = true;
  // Tested before the control codes: after code 23 the next nine bytes are dropped, and a 12 among
  // them does not clear the screen.
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (byte < 32) {
    control(byte);
    return;
  }
  if (byte == 127) {  // delete: back one and blank it
    if (column_ > 0) --column_;
    cells_[row_ * kColumns + column_].character = ' ';
    return;
  }
  cells_[row_ * kColumns + column_].character = byte;
  // Wrapping right after column 79 keeps the cell index in range for the next byte.
  if (++column_ == kColumns) {
    column_ = 0;
    line_feed();
  }
}

bool adapter_in_use(const VideoAdapter& video) {
  if (video.mode_number() != 0x03) return true;
  const uint8_t* memory = video.text_memory();
  const uint32_t start = uint32_t(video.start_address()) * 2;
  for (uint32_t i = 0; i < 80u * 25u; ++i) {
    const uint8_t ch = memory[(start + i * 2) % kTextMemoryBytes];
    const uint8_t attr = memory[(start + i * 2 + 1) % kTextMemoryBytes];
    if ((ch != 0 && ch != ' ') || (attr != 0 && attr != 0x07)) return true;
  }
  return false;
}

}  // namespace kvo
