/*
 * Carries the driver's screen, palette and shift key requests to the machine's video adapter,
 * memory and keyboard. The cursor and character calls work on the page held in VduState, not on
 * the adapter's active page, so they follow a page change only once mode_setup has copied it from
 * read_display_mode.
 */
#include "vdu/screen_platform.h"

#include <array>

#include "pc/video/bios_video.h"

namespace kvo {

namespace {
VideoAdapter& video(Interpreter& in) { return in.pc.video; }
uint8_t page(const Interpreter& in) { return VduState(in).display_page(); }
}  // namespace

CursorPosition read_text_cursor(Interpreter& in) { return video(in).cursor(page(in)); }

void set_text_cursor(Interpreter& in, uint8_t col, uint8_t row) { video(in).set_cursor(page(in), col, row); }

void scroll_rectangle_up(Interpreter& in, uint8_t lines, const TextWindow& w, uint8_t fill) {
  // The adapter takes rows before columns: top, left, then bottom, right.
  video(in).scroll_up(lines, w.top, w.left, w.bottom, w.right, fill);
}

void scroll_rectangle_down(Interpreter& in, uint8_t lines, const TextWindow& w, uint8_t fill) {
  video(in).scroll_down(lines, w.top, w.left, w.bottom, w.right, fill);
}

void write_char_at_cursor(Interpreter& in, uint8_t ch, uint8_t attribute) {
  video(in).write_char(page(in), ch, attribute);
}

uint8_t read_char_at_cursor(Interpreter& in) { return video(in).read_cell(page(in)).character; }

// Character 7 is BEL, which teletype output sounds instead of printing.
void ring_bell(Interpreter& in) { video(in).teletype(7, 0); }

DisplayModeInfo read_display_mode(Interpreter& in) {
  const VideoAdapter& v = video(in);
  return {v.mode_number(), v.mode().columns, v.active_page()};
}

void set_display_mode(Interpreter& in, uint8_t mode) { video(in).set_mode(mode); }

bool ega_present(Interpreter& in) {
  VideoRegisters regs;
  regs.set_ah(0x12);
  regs.set_bl(0x10);
  bios_video_service(video(in), regs);
  // The BIOS answers AH=12h, BL=10h with the EGA memory size, 0 to 3, in BL; without an EGA the
  // 10h comes back unchanged.
  return regs.bl() != 0x10;
}

void set_cursor_shape(Interpreter& in, uint8_t start, uint8_t end) { video(in).set_cursor_shape(start, end); }

void set_palette_register(Interpreter& in, uint8_t index, uint8_t value) {
  video(in).set_palette_register(index, value);
}

void set_border_register(Interpreter& in, uint8_t value) { video(in).set_border(value); }

// The array reference fixes the length at 17 at compile time, so the copy loop cannot run past
// values.
void set_all_palette_registers(Interpreter& in, const uint8_t (&values)[17]) {
  std::array<uint8_t, 17> all{};
  for (unsigned i = 0; i < all.size(); ++i) all[i] = values[i];
  video(in).set_all_palette(all);
}

void set_colour_register(Interpreter& in, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  video(in).set_dac(index, red, green, blue);
}

void set_cga_background(Interpreter& in, uint8_t colour) { video(in).set_cga_background(colour); }

void set_cga_palette(Interpreter& in, uint8_t id) { video(in).set_cga_palette(id); }

void write_display_controller(Interpreter& in, uint8_t index, uint8_t value) {
  const VideoAdapter& v = video(in);
  // The same test as for the B000 display segment: mode 7 with fewer than 80 columns uses the
  // colour ports.
  const bool mono = v.mode_number() == 0x07 && v.mode().columns >= 80;
  const uint16_t index_port = mono ? 0x3B4 : 0x3D4;
  // The index selects the register that the next port then writes, so it has to go first.
  video(in).io_write(index_port, index);
  video(in).io_write(uint16_t(index_port + 1), value);
}

void set_graphics_glyph_vector(Interpreter& in, uint16_t segment, uint16_t offset) {
  // A far pointer: the offset goes in the lower word and the segment 2 bytes above.
  in.pc.memory.write16(kVectorFont1F, offset);
  in.pc.memory.write16(kVectorFont1F + 2, segment);
}

uint8_t read_shift_state(Interpreter& in) { return in.pc.keyboard.shift_state(); }

}  // namespace kvo
