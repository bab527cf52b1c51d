// Interrupt 10h: register decoding over the adapter's calls.
#include "pc/video/bios_video.h"

#include <array>

namespace kvo {
namespace {

// Taking a 16-bit offset makes callers wrap within the segment: DX FFF8h plus 8 addresses offset
// 0, not the next 64 KiB.
uint32_t es_address(const VideoRegisters& r, uint16_t offset) { return linear_address(r.es, offset); }

void palette_service(VideoAdapter& video, VideoRegisters& r) {
  AddressSpace& memory = video.address_space();
  switch (r.al()) {
    case 0x00: video.set_palette_register(r.bl(), r.bh()); break;
    case 0x01: video.set_border(r.bh()); break;
    case 0x02: {
      // The whole table is collected before the adapter is touched, so the registers and the
      // border change in a single call.
      std::array<uint8_t, 17> values{};
      for (unsigned i = 0; i < 17; ++i) values[i] = memory.read8(es_address(r, uint16_t(r.dx + i)));
      video.set_all_palette(values);
      break;
    }
    case 0x03: video.set_blink(r.bl() != 0); break;
    case 0x07: r.set_bh(video.palette_register(r.bl())); break;
    case 0x08: r.set_bh(video.border()); break;
    // Writes the layout that 02h reads, sixteen registers and then the border, so a saved table
    // can be handed straight back.
    case 0x09:
      for (unsigned i = 0; i < 16; ++i) {
        memory.write8(es_address(r, uint16_t(r.dx + i)), video.palette_register(uint8_t(i)));
      }
      memory.write8(es_address(r, uint16_t(r.dx + 16)), video.border());
      break;
    case 0x10: video.set_dac(r.bl(), r.dh(), r.ch(), r.cl()); break;
    case 0x12:
      // The block is cut off at the last DAC register: BX 250 with CX 10 sets 250 to 255 only. CX
      // 0, or BX above 255, sets nothing.
      for (unsigned i = 0; i < r.cx && r.bx + i < 256; ++i) {
        uint32_t at = es_address(r, uint16_t(r.dx + 3 * i));
        video.set_dac(uint8_t(r.bx + i), memory.read8(at), memory.read8(at + 1), memory.read8(at + 2));
      }
      break;
    case 0x15: {
      DacColour c = video.dac(r.bl());
      r.set_dh(c.red);
      r.set_ch(c.green);
      r.set_cl(c.blue);
      break;
    }
    case 0x17:
      // Same bounds as the block write, and BX and CX come back unchanged even when the block was
      // cut short.
      for (unsigned i = 0; i < r.cx && r.bx + i < 256; ++i) {
        DacColour c = video.dac(uint8_t(r.bx + i));
        uint32_t at = es_address(r, uint16_t(r.dx + 3 * i));
        memory.write8(at, c.red);
        memory.write8(at + 1, c.green);
        memory.write8(at + 2, c.blue);
      }
      break;
    default: break;
  }
}

// Answers with a pointer to the font asked for, but CX and DL describe the current mode: asking
// for the 8x8 font in a mode with 16-line cells still gives CX 16.
void font_information(VideoAdapter& video, VideoRegisters& r) {
  AddressSpace& memory = video.address_space();
  uint16_t segment = kVideoRomSegment;
  uint16_t offset = 0;
  switch (r.bh()) {
    case 0x00:
    case 0x01: {
      // The vectors are read from memory, offset word first, so a font table that a program has
      // installed there is the one reported.
      uint32_t vector = r.bh() == 0 ? kVectorFont1F : kVectorFont43;
      offset = memory.read16(vector);
      segment = memory.read16(vector + 2);
      break;
    }
    case 0x02:
    case 0x05: offset = kRomFont8x14Offset; break;
    case 0x03: offset = kRomFont8x8Offset; break;
    case 0x04: offset = kRomFont8x8UpperOffset; break;
    case 0x06:
    case 0x07: offset = kRomFont8x16Offset; break;
    // Leaves before any register is written, so an unknown BH returns the caller's values intact.
    default: return;
  }
  r.es = segment;
  r.bp = offset;
  r.cx = video.mode().cell_height;
  r.set_dl(uint8_t(video.mode().rows - 1));
}

}  // namespace

// Arguments and results share r, so each case must read its inputs before it overwrites the halves
// that hold them. Functions without a case fall to the default and leave both r and the adapter as
// they were.
void bios_video_service(VideoAdapter& video, VideoRegisters& r) {
  switch (r.ah()) {
    // The result of set_mode is dropped: an unknown mode number keeps the current mode, and the
    // caller can only tell by asking with 0Fh. AL goes in whole because set_mode tests bit 7
    // itself.
    case 0x00: video.set_mode(r.al()); break;
    case 0x01: video.set_cursor_shape(r.ch(), r.cl()); break;
    case 0x02: video.set_cursor(r.bh(), r.dl(), r.dh()); break;
    case 0x03: {
      CursorPosition pos = video.cursor(r.bh());
      r.set_dh(pos.row);
      r.set_dl(pos.column);
      r.set_ch(video.cursor_start());
      r.set_cl(video.cursor_end());
      r.ax = 0;
      break;
    }
    case 0x05: video.set_active_page(r.al()); break;
    case 0x06: video.scroll_up(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x07: video.scroll_down(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x08: {
      TextCell cell = video.read_cell(r.bh());
      r.set_al(cell.character);
      r.set_ah(cell.attribute);
      break;
    }
    case 0x09: video.write_chars(r.bh(), r.al(), r.bl(), r.cx, false); break;
    case 0x0A: video.write_chars(r.bh(), r.al(), r.bl(), r.cx, true); break;
    case 0x0B:
      // Any other BH is ignored.
      if (r.bh() == 0) {
        video.set_cga_background(r.bl());
      } else if (r.bh() == 1) {
        video.set_cga_palette(r.bl());
      }
      break;
    case 0x0C: video.write_pixel(r.bh(), r.cx, r.dx, r.al()); break;
    case 0x0D: r.set_al(video.read_pixel(r.bh(), r.cx, r.dx)); break;
    case 0x0E: video.teletype(r.al(), r.bl()); break;
    case 0x0F:
      r.set_al(video.mode_number());
      r.set_ah(video.mode().columns);
      r.set_bh(video.active_page());
      break;
    case 0x10: palette_service(video, r); break;
    case 0x11:
      // The other AL values of this function do nothing here.
      if (r.al() == 0x30) font_information(video, r);
      break;
    case 0x12:
      if (r.bl() == 0x10) {
        r.set_bh(0);
        r.set_bl(3);
        // Written as a whole word so that CH is cleared along with setting CL.
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.al() == 0x00) {
        // Echoing the function number in AL is how callers learn that the display combination call
        // is supported.
        r.set_al(0x1A);
        r.bx = 0x0008;
      }
      break;
    default: break;
  }
}

}  // namespace kvo
