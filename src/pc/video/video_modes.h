// The display modes of the VGA-class adapter: geometry, memory layout and
// the window of display memory each one decodes.
#pragma once

#include <array>
#include <cstdint>

namespace kvo {

// How a mode keeps its picture in display memory.
enum class VideoLayout : uint8_t {
  kText,     // character and attribute byte per cell
  kCga4,     // 2 bits per pixel, even rows at +0, odd rows at +0x2000
  kCga2,     // 1 bit per pixel, the same two banks
  kPlanar,   // four bit planes, one bit per pixel in each
};

struct VideoMode {
  uint8_t number;
  uint8_t columns;        // text columns
  uint8_t rows;           // text rows
  uint16_t width;         // pixels across (text modes: columns x 8)
  uint16_t height;        // pixel rows (text modes: rows x cell height)
  uint8_t cell_height;    // rows of a character cell
  VideoLayout layout;
  uint32_t window;        // display-memory offset (from 0xA0000) of page 0
  uint16_t page_bytes;    // bytes from one display page to the next
  uint8_t pages;
  uint8_t bytes_per_row;  // graphics modes: bytes of one pixel row (in each plane)
  bool monochrome;

  bool is_text() const { return layout == VideoLayout::kText; }
  bool is_planar() const { return layout == VideoLayout::kPlanar; }
  bool is_cga() const { return layout == VideoLayout::kCga4 || layout == VideoLayout::kCga2; }
};

constexpr uint32_t kPlanarWindow = 0x00000;  // A000:0000
constexpr uint32_t kMonoWindow = 0x10000;    // B000:0000
constexpr uint32_t kColourWindow = 0x18000;  // B800:0000
constexpr uint32_t kTextMemoryBytes = 0x8000;
constexpr uint32_t kPlaneBytes = 0x10000;
constexpr uint32_t kCgaOddBank = 0x2000;

// Text modes render with the VGA's 16-row cells; graphics modes use the cell
// height of their line count (8 for 200, 14 for 350, 16 for 480 lines).
inline constexpr std::array<VideoMode, 14> kVideoModes = {{
    //  no  col row  width height cell layout               window         page    pg  bpr  mono
    {0x00, 40, 25, 320, 400, 16, VideoLayout::kText,   kColourWindow, 0x0800, 8, 0, false},
    {0x01, 40, 25, 320, 400, 16, VideoLayout::kText,   kColourWindow, 0x0800, 8, 0, false},
    {0x02, 80, 25, 640, 400, 16, VideoLayout::kText,   kColourWindow, 0x1000, 8, 0, false},
    {0x03, 80, 25, 640, 400, 16, VideoLayout::kText,   kColourWindow, 0x1000, 8, 0, false},
    {0x04, 40, 25, 320, 200, 8,  VideoLayout::kCga4,   kColourWindow, 0x4000, 1, 80, false},
    {0x05, 40, 25, 320, 200, 8,  VideoLayout::kCga4,   kColourWindow, 0x4000, 1, 80, false},
    {0x06, 80, 25, 640, 200, 8,  VideoLayout::kCga2,   kColourWindow, 0x4000, 1, 80, false},
    {0x07, 80, 25, 640, 400, 16, VideoLayout::kText,   kMonoWindow,   0x1000, 8, 0, true},
    {0x0D, 40, 25, 320, 200, 8,  VideoLayout::kPlanar, kPlanarWindow, 0x2000, 8, 40, false},
    {0x0E, 80, 25, 640, 200, 8,  VideoLayout::kPlanar, kPlanarWindow, 0x4000, 4, 80, false},
    {0x0F, 80, 25, 640, 350, 14, VideoLayout::kPlanar, kPlanarWindow, 0x8000, 2, 80, true},
    {0x10, 80, 25, 640, 350, 14, VideoLayout::kPlanar, kPlanarWindow, 0x8000, 2, 80, false},
    {0x11, 80, 30, 640, 480, 16, VideoLayout::kPlanar, kPlanarWindow, 0xA000, 1, 80, true},
    {0x12, 80, 30, 640, 480, 16, VideoLayout::kPlanar, kPlanarWindow, 0xA000, 1, 80, false},
}};

// The mode with this number (bit 7 ignored), or nullptr if the adapter has none.
constexpr const VideoMode* find_video_mode(uint8_t number) {
  number &= 0x7F;
  for (const VideoMode& m : kVideoModes) {
    if (m.number == number) return &m;
  }
  return nullptr;
}

}  // namespace kvo
