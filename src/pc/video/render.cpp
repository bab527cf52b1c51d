// The display side of the adapter: memory and registers to RGB pixels.
#include "pc/video/render.h"

#include <array>

#include "pc/video/font.h"

namespace kvo {
namespace {

using ColourTable = std::array<uint32_t, 16>;

// Looks up the sixteen pixel values once per frame, so the inner loops only index an array instead
// of going through the adapter for each pixel.
ColourTable colour_table(const VideoAdapter& video) {
  ColourTable t{};
  for (unsigned i = 0; i < 16; ++i) t[i] = video.pixel_rgb(uint8_t(i));
  return t;
}

void size_frame(Frame& frame, const VideoMode& m) {
  frame.width = m.width;
  frame.height = m.height;
  frame.scale_x = m.width < 640 ? 2 : 1;
  frame.scale_y = m.height <= 200 ? 2 : 1;
  // resize does not clear what was there, so the old picture stays until the layout's renderer
  // overwrites it.
  frame.pixels.resize(size_t(m.width) * m.height);
}

// The cursor registers turned into a cell and an inclusive range of scan lines within it.
struct CursorShape {
  bool visible = false;
  unsigned cell = 0;  // cell index from the start address
  unsigned first = 0;
  unsigned last = 0;
};

CursorShape cursor_shape(const VideoAdapter& video, const RenderOptions& options) {
  CursorShape c;
  const uint8_t start = video.crtc_register(0x0A);
  const uint8_t end = video.crtc_register(0x0B) & 0x1F;
  // Besides the hide bit, a start line below the end line hides the cursor: start 14 with end 13
  // draws nothing, rather than wrapping round the cell.
  c.visible = options.show_cursor && options.blink_on && (start & 0x20) == 0 &&
              (start & 0x1F) <= end;
  // The 16-bit wrap puts a cursor that lies before the displayed page far beyond the last cell:
  // address 100 with start 2048 gives 63588, which no cell matches.
  c.cell = uint16_t(video.cursor_address() - video.start_address());
  c.first = start & 0x1F;
  c.last = end;
  return c;
}

void render_text(const VideoAdapter& video, Frame& frame, const RenderOptions& options) {
  const VideoMode& m = video.mode();
  const ColourTable colours = colour_table(video);
  const FontView font = font_for_height(m.cell_height);
  const uint8_t* memory = video.text_memory();
  // The start address counts character and attribute pairs, hence the doubling to bytes.
  const uint32_t start = uint32_t(video.start_address()) * 2;
  const bool blink = video.blink_enabled();
  const unsigned underline = video.crtc_register(0x14) & 0x1F;
  const CursorShape cursor = cursor_shape(video, options);
  const unsigned cells = unsigned(m.columns) * m.rows;
  for (unsigned cell = 0; cell < cells; ++cell) {
    const uint32_t at = (start + cell * 2) % kTextMemoryBytes;
    const uint8_t ch = memory[at];
    const uint8_t attr = memory[at + 1];
    uint8_t fg = attr & 0x0F;
    uint8_t bg = attr >> 4;
    if (blink) {
      // With blinking enabled, attribute bit 7 means blink instead of a bright background. In the
      // off phase the ink takes the paper's colour and the glyph vanishes: 9Eh shows 14 on 1, then
      // 1 on 1. The test must come before the mask below, which drops the bit.
      if ((bg & 0x08) && !options.blink_on) fg = bg & 0x07;
      bg &= 0x07;
    }
    // The mask ignores the blink and intensity bits, so 01h, 09h, 81h and 89h are all underlined.
    const bool underlined = m.monochrome && (attr & 0x77) == 0x01;
    const uint32_t ink = colours[fg];
    const uint32_t paper = colours[bg];
    const uint8_t* glyph = font.glyph(ch);
    const unsigned x0 = (cell % m.columns) * 8;
    const unsigned y0 = (cell / m.columns) * m.cell_height;
    for (unsigned r = 0; r < m.cell_height; ++r) {
      uint8_t bits = glyph[r];
      if (underlined && r == underline) bits = 0xFF;
      if (cursor.visible && cell == cursor.cell && r >= cursor.first && r <= cursor.last) {
        bits = 0xFF;
      }
      uint32_t* out = &frame.pixels[size_t(y0 + r) * frame.width + x0];
      // Shifting left by b brings the pixel b places from the left into bit 7.
      for (unsigned b = 0; b < 8; ++b) out[b] = ((bits << b) & 0x80) ? ink : paper;
    }
  }
}

void render_cga(const VideoAdapter& video, Frame& frame) {
  const VideoMode& m = video.mode();
  const ColourTable colours = colour_table(video);
  const uint8_t* memory = video.text_memory();
  const uint32_t start = uint32_t(video.start_address()) * 2;
  const bool four_colour = m.layout == VideoLayout::kCga4;
  for (unsigned y = 0; y < m.height; ++y) {
    const uint32_t row = start + (y & 1) * kCgaOddBank + (y >> 1) * 80u;
    uint32_t* out = &frame.pixels[size_t(y) * frame.width];
    for (unsigned xb = 0; xb < 80; ++xb) {
      const uint8_t b = memory[(row + xb) % kTextMemoryBytes];
      if (four_colour) {
        // The leftmost pixel is in the top two bits: 1Bh gives colours 0, 1, 2, 3.
        for (unsigned k = 0; k < 4; ++k) *out++ = colours[(b >> (6 - 2 * k)) & 3];
      } else {
        for (unsigned k = 0; k < 8; ++k) *out++ = colours[(b >> (7 - k)) & 1];
      }
    }
  }
}

void render_planar(const VideoAdapter& video, Frame& frame) {
  const VideoMode& m = video.mode();
  const ColourTable colours = colour_table(video);
  const uint8_t* planes[4] = {video.plane(0), video.plane(1), video.plane(2), video.plane(3)};
  const uint32_t start = video.start_address();
  for (unsigned y = 0; y < m.height; ++y) {
    uint32_t* out = &frame.pixels[size_t(y) * frame.width];
    for (unsigned xb = 0; xb < m.bytes_per_row; ++xb) {
      // The start address already counts bytes here, unlike in the text and CGA layouts. The mask
      // wraps the picture round the end of a plane, which works only while kPlaneBytes is a power
      // of two.
      const uint32_t at = (start + y * m.bytes_per_row + xb) & (kPlaneBytes - 1);
      const uint8_t p0 = planes[0][at], p1 = planes[1][at], p2 = planes[2][at], p3 = planes[3][at];
      for (unsigned k = 0; k < 8; ++k) {
        const unsigned s = 7 - k;
        // Each plane gives one bit of the pixel, plane 0 the lowest: bits set in planes 0 and 2
        // alone make colour 5.
        const unsigned v = ((p0 >> s) & 1) | ((p1 >> s) & 1) << 1 | ((p2 >> s) & 1) << 2 |
                           ((p3 >> s) & 1) << 3;
        *out++ = colours[v];
      }
    }
  }
}

}  // namespace

void render_frame(const VideoAdapter& video, Frame& frame, const RenderOptions& options) {
  const VideoMode& m = video.mode();
  // Must come first: the renderers write through frame.width and into pixels without checking
  // their size.
  size_frame(frame, m);
  switch (m.layout) {
    case VideoLayout::kText: render_text(video, frame, options); break;
    case VideoLayout::kCga4:
    case VideoLayout::kCga2: render_cga(video, frame); break;
    case VideoLayout::kPlanar: render_planar(video, frame); break;
  }
}

}  // namespace kvo
