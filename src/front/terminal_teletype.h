// A plain teletype screen built from the characters the VDU driver is
// given (PcModel::screen_tap), for as long as the driver does not yet write
// into the video adapter's text memory. It keeps 80 x 25 cells in the
// default colours and follows the few codes that move the cursor; the
// parameters of the other VDU codes are skipped so they cannot show as
// stray characters.
#pragma once

#include <cstdint>
#include <vector>

#include "front/terminal_cell_grid.h"
#include "pc/video/video_adapter.h"

namespace kvo {

class TeletypeScreen {
 public:
  static constexpr unsigned kColumns = 80;
  static constexpr unsigned kRows = 25;
  static constexpr uint8_t kAttribute = 0x07;

  TeletypeScreen();

  void put(uint8_t byte);
  // True once anything has been shown.
  bool used() const { return used_; }
  const std::vector<TextCell>& cells() const { return cells_; }
  CursorView cursor() const { return CursorView{true, false, uint8_t(column_), uint8_t(row_)}; }

 private:
  void control(uint8_t code);
  void line_feed();
  void clear();

  std::vector<TextCell> cells_;
  unsigned column_ = 0;
  unsigned row_ = 0;
  unsigned skip_ = 0;  // parameter bytes of a VDU code still to come
  bool used_ = false;
};

// True when the adapter is in another mode than the 03h it starts in, or
// its active page holds anything but blanks: the VDU driver draws there
// now. (The cursor alone does not count: the line editor moves it.)
bool adapter_in_use(const VideoAdapter& video);

}  // namespace kvo
