// A copy of what the video adapter shows, taken on the interpreter's
// thread so that the terminal front end can draw it on its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "front/terminal_cell_grid.h"
#include "pc/video/render.h"
#include "pc/video/video_adapter.h"

namespace kvo {

struct ScreenSnapshot {
  uint8_t mode = 0x03;
  uint8_t columns = 80;
  uint8_t rows = 25;
  bool graphics = false;
  bool monochrome = false;
  bool blink_enabled = true;          // attribute bit 7 blinks (else: bright background)
  std::array<uint32_t, 16> colours{};  // RGB of pixel and attribute colours 0 to 15
  std::vector<TextCell> cells;         // text modes: columns x rows, row-major
  Frame frame;                         // graphics modes: the rendered picture
  CursorView cursor;
  uint32_t bells = 0;  // how often the bell has rung since the adapter started
};

// Copies the adapter's active page, reusing out's storage. In graphics
// modes this renders a frame, which costs far more than a text copy.
void capture_screen(const VideoAdapter& video, ScreenSnapshot& out);

bool same_screen(const ScreenSnapshot& a, const ScreenSnapshot& b);

}  // namespace kvo
