// Rendering the adapter's current picture as RGB pixels.
//
// Frames have the mode's own resolution: text modes 8 x 16 cells (640 x 400
// for 80 columns, 320 x 400 for 40), graphics modes their pixel grid (320 x
// 200, 640 x 200, 640 x 350, 640 x 480). scale_x and scale_y say how often to
// repeat each pixel to show the frame at a 4:3 picture of about 640 x 400 or
// more (2 x 1 for 40-column text, 2 x 2 for 320 x 200, 1 x 2 for 640 x 200).
// The border (overscan) is not part of the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video/video_adapter.h"

namespace kvo {

struct Frame {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t scale_x = 1;
  uint8_t scale_y = 1;
  std::vector<uint32_t> pixels;  // row-major, 0x00RRGGBB

  uint32_t at(unsigned x, unsigned y) const { return pixels[y * width + x]; }
};

struct RenderOptions {
  // The blink phase: false shows the "off" half of blinking characters (and
  // hides the cursor), as the display does half of the time.
  bool blink_on = true;
  bool show_cursor = true;
};

// Renders the active display page into frame, reusing its pixel storage (no
// allocation once the frame has held a picture of that size).
void render_frame(const VideoAdapter& video, Frame& frame, const RenderOptions& options = {});

}  // namespace kvo
