// Single pixels in the graphics modes, addressed by column and row.
#include "pc/video/video_adapter.h"

namespace kvo {

// Changes or fetches one pixel directly in the display store, bypassing the latches, map mask and
// bit mask, so graphics controller settings neither affect these calls nor are changed by them.
// Both calls turn away text modes, out-of-range coordinates and pages the mode lacks before any
// address is formed, then pick byte and bits by layout.
void VideoAdapter::write_pixel(uint8_t page, uint16_t x, uint16_t y, uint8_t colour) {
  const VideoMode& m = *mode_;
  if (m.is_text() || x >= m.width || y >= m.height || !page_exists(page)) return;
  const bool exclusive = (colour & 0x80) != 0;
  switch (m.layout) {
    case VideoLayout::kCga4: {
      uint8_t& b = store_->text[(y & 1) * kCgaOddBank + (y >> 1) * 80u + (x >> 2)];
      // The leftmost pixel has the top two bits: x = 5 falls in byte 1 of its row with shift 4, so
      // colour 2 gives v = 0x20.
      const unsigned shift = 6 - 2 * (x & 3);
      const uint8_t v = uint8_t((colour & 3) << shift);
      b = exclusive ? uint8_t(b ^ v) : uint8_t((b & ~(3u << shift)) | v);
      break;
    }
    case VideoLayout::kCga2: {
      uint8_t& b = store_->text[(y & 1) * kCgaOddBank + (y >> 1) * 80u + (x >> 3)];
      const uint8_t mask = uint8_t(0x80 >> (x & 7));
      const uint8_t v = (colour & 1) ? mask : 0;
      b = exclusive ? uint8_t(b ^ v) : uint8_t((b & ~mask) | v);
      break;
    }
    default: {
      const uint32_t at = page_base(page) + uint32_t(y) * m.bytes_per_row + (x >> 3);
      const uint8_t mask = uint8_t(0x80 >> (x & 7));
      // Planes whose colour bit is 0 are visited too, since a replacing write must clear the old
      // bit there.
      for (unsigned p = 0; p < 4; ++p) {
        uint8_t& b = store_->planes[p][at];
        const uint8_t v = ((colour >> p) & 1) ? mask : 0;
        b = exclusive ? uint8_t(b ^ v) : uint8_t((b & ~mask) | v);
      }
      break;
    }
  }
}

uint8_t VideoAdapter::read_pixel(uint8_t page, uint16_t x, uint16_t y) const {
  const VideoMode& m = *mode_;
  if (m.is_text() || x >= m.width || y >= m.height || !page_exists(page)) return 0;
  switch (m.layout) {
    case VideoLayout::kCga4: {
      uint8_t b = store_->text[(y & 1) * kCgaOddBank + (y >> 1) * 80u + (x >> 2)];
      return uint8_t((b >> (6 - 2 * (x & 3))) & 3);
    }
    case VideoLayout::kCga2: {
      uint8_t b = store_->text[(y & 1) * kCgaOddBank + (y >> 1) * 80u + (x >> 3)];
      return uint8_t((b >> (7 - (x & 7))) & 1);
    }
    default: {
      const uint32_t at = page_base(page) + uint32_t(y) * m.bytes_per_row + (x >> 3);
      const unsigned shift = 7 - (x & 7);
      uint8_t v = 0;
      // Plane p supplies bit p, so a pixel set in planes 0 and 2 reads as 5.
      for (unsigned p = 0; p < 4; ++p) v = uint8_t(v | (((store_->planes[p][at] >> shift) & 1) << p));
      return v;
    }
  }
}

}  // namespace kvo
