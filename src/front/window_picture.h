// What the window front end shows: the adapter's frame as RGB pixels, taken
// on the interpreter's thread and handed over through the PC-side frame
// exchange (pc/frame_exchange.h).
//
// The window blinks on its own, so that an idle interpreter need not wake to
// make pictures: the frame is rendered without the text cursor, whose box
// the window draws in its own phase, and, when some character blinks, a
// second frame holds the "off" half of the character blink.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/frame_exchange.h"
#include "pc/video/render.h"
#include "pc/video/video_adapter.h"

namespace kvo {

// The text cursor's box in frame pixels (before the frame's scale hints).
struct CursorBox {
  bool visible = false;
  uint16_t x = 0, y = 0, width = 0, height = 0;
  uint32_t rgb = 0;
  friend bool operator==(const CursorBox&, const CursorBox&) = default;
};

struct WindowPicture {
  uint8_t mode = 0x03;
  Frame frame;            // blink "on" half, no cursor
  Frame blink_off;        // the "off" half; no pixels when nothing blinks
  CursorBox cursor;
  uint8_t columns = 80;   // the character grid, for selecting text
  uint8_t rows = 25;
  std::vector<std::string> text;  // code page 437 bytes, one string per row

  bool blinks() const { return !blink_off.pixels.empty(); }
};

// A capture may follow the last after this long.
constexpr auto kWindowCaptureInterval = std::chrono::milliseconds(16);

// Copies what the adapter shows, reusing out's storage.
FramePublishing::HostClock::duration capture_picture(const VideoAdapter& video, WindowPicture& out);
bool same_picture(const WindowPicture& a, const WindowPicture& b);

using WindowExchange = FrameExchange<WindowPicture>;
using WindowPublisher = FramePublisher<WindowPicture>;

}  // namespace kvo
