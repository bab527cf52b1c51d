// The BIOS video services (interrupt 10h), register-shaped so that the CPU
// core's INT 10h and the interpreter's direct calls share one implementation.
//
// Function in AH; the other registers in and out as the BIOS defines them.
// Buffers (ES:DX, ES:BP) are read and written through the address space.
//
//   00h set mode AL (bit 7: keep display memory)
//   01h cursor shape CH start (bit 5 hides), CL end
//   02h set cursor BH page, DH row, DL column
//   03h read cursor BH page -> DH row, DL column, CH/CL shape, AX 0
//   05h active page AL
//   06h/07h scroll the active page up/down AL lines (0 blanks), BH fill,
//           CH/CL top left, DH/DL bottom right
//   08h read at cursor BH page -> AL character, AH attribute
//   09h write AL character, BL attribute (graphics: colour, bit 7 xor),
//       BH page, CX count; 0Ah the same keeping attributes in text modes
//   0Bh BH 0: background/border BL; BH 1: CGA palette BL
//   0Ch write pixel AL colour (bit 7 xor), BH page, CX column, DX row
//   0Dh read pixel BH page, CX column, DX row -> AL
//   0Eh teletype AL (7 bell, 8, 10, 13), BL colour in graphics modes
//   0Fh get mode -> AL mode, AH columns, BH active page
//   10h palette: AL 00h register BL = BH; 01h border BH; 02h all from ES:DX
//       (17 bytes); 03h blink BL; 07h read register BL -> BH; 08h border ->
//       BH; 09h all to ES:DX; 10h DAC BX = DH red, CH green, CL blue; 12h
//       DAC block BX first, CX count from ES:DX; 15h read DAC BX -> DH, CH,
//       CL; 17h DAC block to ES:DX
//   11h AL 30h font information BH (0 vector 1Fh, 1 vector 43h, 2 8x14, 3
//       8x8, 4 8x8 upper half, 5 8x14, 6 8x16, 7 8x16) -> ES:BP, CX cell
//       height, DL rows - 1
//   12h BL 10h EGA information -> BH 0 colour, BL 3 (256 KiB), CH 0, CL 9
//   1Ah AL 00h display combination -> AL 1Ah, BL 08h (VGA colour), BH 0
// Anything else changes nothing.
#pragma once

#include <cstdint>

#include "pc/video/video_adapter.h"

namespace kvo {

struct VideoRegisters {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t bp = 0;
  uint16_t es = 0;

  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t al() const { return uint8_t(ax); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | v << 8); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | v << 8); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_ch(uint8_t v) { cx = uint16_t((cx & 0x00FF) | v << 8); }
  void set_cl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | v << 8); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
};

void bios_video_service(VideoAdapter& video, VideoRegisters& regs);

}  // namespace kvo
