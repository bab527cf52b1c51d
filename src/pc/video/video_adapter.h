// The VGA-class video adapter of the PC model, with the state its BIOS keeps.
//
// Hardware: display memory (four 64 KiB bit planes for the planar modes at
// A000, a 32 KiB store for the text and CGA modes at B800, or at B000 in mode
// 07h), the sequencer, graphics controller (latches, write modes 0-3, read
// modes 0-1), attribute controller (16 palette registers, mode control,
// overscan, colour plane enable, colour select), the DAC (256 colour
// registers of 6-bit red, green and blue), the CRT controller registers
// (cursor shape and location, start address) and the status register. Machine
// code reaches them through display memory and the I/O ports; the C++ calls
// below are what the BIOS video services (bios_video.h) are made of.
//
// BIOS state: the current mode, the cursor position of each of the 8 pages,
// the cursor shape and the active page. It is mirrored into the BIOS data
// area (0x449 to 0x466, 0x484 to 0x489) whenever it changes, so programs can
// read it where a PC has it; the adapter itself never reads those bytes back.
//
// The constructor registers the adapter with the address space, puts the
// character-generator fonts into the video ROM area (kVideoRomSegment),
// points interrupt vectors 1Fh and 43h at them and sets mode 03h, the mode
// DOS leaves. Not thread-safe: one thread (the interpreter's) drives it, and
// frames are rendered on that thread too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/address_space.h"
#include "pc/video/video_modes.h"

namespace kvo {

// Where the fonts live in the video ROM area (segment C000h).
constexpr uint16_t kVideoRomSegment = 0xC000;
constexpr uint16_t kRomFont8x8Offset = 0x0100;   // characters 0 to 255
constexpr uint16_t kRomFont8x8UpperOffset = 0x0500;  // characters 128 to 255
constexpr uint16_t kRomFont8x14Offset = 0x0900;
constexpr uint16_t kRomFont8x16Offset = 0x1700;
constexpr uint32_t kVectorFont1F = 0x1F * 4;  // graphics glyphs 128-255 (CGA modes)
constexpr uint32_t kVectorFont43 = 0x43 * 4;  // graphics font of the current mode

struct CursorPosition {
  uint8_t column = 0;
  uint8_t row = 0;
};

struct TextCell {
  uint8_t character = 0;
  uint8_t attribute = 0;
};

struct DacColour {
  uint8_t red = 0;    // 0 to 63
  uint8_t green = 0;
  uint8_t blue = 0;
};

class VideoAdapter final : public DisplayMemory {
 public:
  explicit VideoAdapter(AddressSpace& memory);
  ~VideoAdapter() override;
  VideoAdapter(const VideoAdapter&) = delete;
  VideoAdapter& operator=(const VideoAdapter&) = delete;

  AddressSpace& address_space() { return memory_; }

  // Writes the ROM fonts and vectors 1Fh and 43h again (for a model that
  // rebuilds its interrupt vector table after the adapter was constructed).
  void install_video_rom();

  // --- display memory (video_adapter_memory.cpp) --------------------------
  // offset is relative to 0xA0000. Addresses outside the current mode's
  // window read 0xFF and ignore writes, as an undecoded bus does.
  uint8_t read_display(uint32_t offset) override;
  void write_display(uint32_t offset, uint8_t value) override;
  // A pixel write of the drawing code in the bit-plane modes, without the
  // ports: what reading `offset` (loading the latches) and then writing
  // `mask` there does twice in write mode 0 with rotate count 0, first with
  // map mask or_planes and the OR function, then with map mask xor_planes
  // and exclusive-or (set/reset and the bit mask applied as usual). The
  // map mask and function registers are not changed. False, and nothing
  // done, when the adapter is not in write mode 0 of a planar mode.
  bool or_then_xor_planes(uint32_t offset, uint8_t mask, uint8_t or_planes, uint8_t xor_planes);

  // --- I/O ports (video_adapter_ports.cpp) --------------------------------
  // True for the ports the adapter decodes (0x3B4/5, 0x3BA, 0x3C0-0x3CF,
  // 0x3D4/5, 0x3DA); io_read of any other port gives 0xFF.
  static bool decodes_port(uint16_t port);
  uint8_t io_read(uint16_t port);
  void io_write(uint16_t port, uint8_t value);

  // --- modes (video_adapter.cpp) ------------------------------------------
  // Sets a mode: registers and palette at their defaults, memory cleared
  // (unless bit 7 of mode is set), every page's cursor at (0, 0), page 0
  // active. Returns false, changing nothing, for a mode the adapter lacks.
  bool set_mode(uint8_t mode);
  const VideoMode& mode() const { return *mode_; }
  uint8_t mode_number() const { return mode_->number; }

  // --- pages and the cursor -----------------------------------------------
  // Pages are taken modulo 8; a page the mode does not have keeps a cursor
  // but has no memory (reads give blanks, writes do nothing).
  uint8_t active_page() const { return active_page_; }
  void set_active_page(uint8_t page);  // ignored for a page the mode lacks
  CursorPosition cursor(uint8_t page) const { return cursor_[page & 7]; }
  void set_cursor(uint8_t page, uint8_t column, uint8_t row);
  // The shape as the BIOS was given it (start line, end line; bit 5 of start
  // hides the cursor). The CRT controller gets it scaled to the cell height.
  uint8_t cursor_start() const { return cursor_start_; }
  uint8_t cursor_end() const { return cursor_end_; }
  void set_cursor_shape(uint8_t start, uint8_t end);

  // --- text at the cursor (video_adapter_text.cpp) ------------------------
  // Scrolls the rectangle (inclusive corners, clipped to the screen) of the
  // active page up or down by `lines`; the freed rows get `fill` (text modes:
  // spaces in attribute fill; CGA modes: the byte fill; planar modes: colour
  // fill & 15). lines of 0, or at least the rectangle's height, blank it.
  void scroll_up(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                 uint8_t fill);
  void scroll_down(uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                   uint8_t fill);
  // The cell at the page's cursor. In graphics modes the character is
  // recognised from the pixels (any non-zero pixel is ink) against the font
  // in use, 0 when none matches, and the attribute is 0.
  TextCell read_cell(uint8_t page) const;
  // Writes `count` copies of ch from the cursor on along the rows (stopping
  // at the end of the page); the cursor does not move. Text modes: with
  // keep_attribute the cells keep theirs. Graphics modes: the glyph in
  // colour attr (bit 7: exclusive-or into the glyph pixels, leaving the rest;
  // otherwise the rest of the cell becomes colour 0).
  void write_chars(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count, bool keep_attribute);
  // chars[0] to chars[n - 1] from the cursor on, each as write_chars with a
  // count of 1 at its own cell would write it (the attribute written); the
  // cursor does not move. A run of printed text goes in at once.
  void write_text(uint8_t page, const uint8_t* chars, unsigned n, uint8_t attr);
  // write_chars with a count of 1 and the attribute written: every printed
  // character, so a text mode's cell is stored here at once.
  void write_char(uint8_t page, uint8_t ch, uint8_t attr) {
    const VideoMode& m = *mode_;
    const CursorPosition pos = cursor_[page & 7];
    const unsigned index = unsigned(pos.row) * m.columns + pos.column;
    if (!m.is_text() || !page_exists(page) || index >= unsigned(m.columns) * m.rows) {
      write_chars(page, ch, attr, 1, false);
      return;
    }
    uint8_t* cell = &store_->text[page_base(page) + index * 2];
    cell[0] = ch;
    cell[1] = attr;
  }
  // Teletype output on the active page: 7 rings the bell, 8 moves left, 10
  // moves down (scrolling at the bottom), 13 to column 0; anything else is
  // written (text: keeping the cell's attribute unless write_attribute;
  // graphics: in colour) and the cursor advances, wrapping and scrolling.
  void teletype(uint8_t ch, uint8_t colour, bool write_attribute = false);
  uint32_t bell_count() const { return bell_count_; }

  // --- pixels (video_adapter_pixels.cpp) ----------------------------------
  // Graphics modes only (text modes: no effect, reads give 0). Bit 7 of
  // colour exclusive-ors; only the bits the mode has are used.
  void write_pixel(uint8_t page, uint16_t x, uint16_t y, uint8_t colour);
  uint8_t read_pixel(uint8_t page, uint16_t x, uint16_t y) const;

  // --- colours (video_adapter_palette.cpp) --------------------------------
  uint8_t palette_register(uint8_t index) const { return attribute_[index & 0x0F]; }
  void set_palette_register(uint8_t index, uint8_t value);  // index 0-15, else ignored
  uint8_t border() const { return attribute_[kAttrOverscan]; }
  void set_border(uint8_t value) { attribute_[kAttrOverscan] = value; }
  // 17 bytes: palette registers 0 to 15 and the border.
  void set_all_palette(const std::array<uint8_t, 17>& values);
  DacColour dac(uint8_t index) const { return dac_[index]; }
  void set_dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
  bool blink_enabled() const { return (attribute_[kAttrModeControl] & 0x08) != 0; }
  void set_blink(bool on);
  // The CGA-compatible colour calls (BIOS function 0Bh). Background: in the
  // 4-colour modes colour 0 and the border (bit 4 of colour selects the
  // bright set of colours 1-3); in mode 06h the foreground; elsewhere the
  // border. Palette id: 4-colour modes, 0 green/red/brown, 1 cyan/magenta/white.
  void set_cga_background(uint8_t colour);
  void set_cga_palette(uint8_t id);

  // The 0xRRGGBB colour that a pixel value (0-15, before the palette) shows
  // in the current mode: colour plane enable, palette register, colour
  // select, PEL mask and DAC applied.
  uint32_t pixel_rgb(uint8_t value) const;

  // --- read-only views for the renderer -----------------------------------
  const uint8_t* plane(unsigned p) const { return store_->planes[p & 3].data(); }
  const uint8_t* text_memory() const { return store_->text.data(); }
  uint8_t crtc_register(uint8_t index) const { return index < kCrtcCount ? crtc_[index] : 0; }
  uint16_t start_address() const { return uint16_t(crtc_[0x0C] << 8 | crtc_[0x0D]); }
  uint16_t cursor_address() const { return uint16_t(crtc_[0x0E] << 8 | crtc_[0x0F]); }

  // The rows of the active page as bytes, one string of `columns` bytes per
  // text row (graphics modes: the characters recognised as read_cell does;
  // character 0 and unrecognised cells are spaces).
  std::vector<std::string> text_rows() const;

  // Glyph row source for graphics-mode text: the 8 x 8 ROM font for 0-127 and
  // the table of vector 1Fh for 128-255 in the CGA modes, the font of the
  // cell height for all 256 in the planar modes. dest gets cell_height bytes.
  void graphics_glyph(uint8_t ch, uint8_t* dest) const;

 private:
  static constexpr unsigned kCrtcCount = 25;
  static constexpr unsigned kAttrModeControl = 0x10;
  static constexpr unsigned kAttrOverscan = 0x11;
  static constexpr unsigned kAttrPlaneEnable = 0x12;
  static constexpr unsigned kAttrColourSelect = 0x14;
  static constexpr unsigned kAttrCount = 0x15;

  // video_adapter.cpp
  void reset_registers();
  void load_default_palette();
  void apply_cga_palette();
  void clear_memory();
  void update_start_address();
  void update_cursor_shape_registers();
  void update_cursor_location_registers();
  void sync_bios_data_area();
  uint32_t page_base(uint8_t page) const;  // offset of the page in its store
  bool page_exists(uint8_t page) const { return (page & 7) < mode_->pages; }

  // video_adapter_memory.cpp
  uint8_t planar_read(uint32_t offset);
  void planar_write(uint32_t offset, uint8_t value);

  // video_adapter_text.cpp
  void scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
              uint8_t fill);
  void copy_cell_row(uint8_t page, unsigned to_row, unsigned from_row, unsigned left,
                     unsigned width);
  void fill_cell_row(uint8_t page, unsigned row, unsigned left, unsigned width, uint8_t fill);
  void draw_glyph(uint8_t page, unsigned column, unsigned row, uint8_t ch, uint8_t colour);
  uint8_t recognise_cell(uint8_t page, unsigned column, unsigned row) const;
  void cell_ink(uint8_t page, unsigned column, unsigned row, uint8_t* rows) const;
  void advance_line(uint8_t page, CursorPosition& pos);

  AddressSpace& memory_;
  const VideoMode* mode_;

  // The display memory itself, on the heap: 288 KiB is too much for a stack
  // that may hold a PcModel.
  struct Store {
    std::array<std::array<uint8_t, kPlaneBytes>, 4> planes{};
    std::array<uint8_t, kTextMemoryBytes> text{};
  };
  std::unique_ptr<Store> store_;
  std::array<uint8_t, 4> latch_{};

  // Registers, as the ports show them.
  uint8_t misc_output_ = 0;
  uint8_t sequencer_index_ = 0;
  std::array<uint8_t, 5> sequencer_{};
  uint8_t graphics_index_ = 0;
  std::array<uint8_t, 9> graphics_{};
  uint8_t attribute_index_ = 0;
  bool attribute_flip_flop_ = false;  // false: next 0x3C0 write is an index
  std::array<uint8_t, kAttrCount> attribute_{};
  uint8_t crtc_index_ = 0;
  std::array<uint8_t, kCrtcCount> crtc_{};
  uint8_t pel_mask_ = 0xFF;
  uint8_t dac_read_index_ = 0;
  uint8_t dac_write_index_ = 0;
  uint8_t dac_component_ = 0;
  bool dac_reading_ = false;
  std::array<uint8_t, 3> dac_pending_{};
  std::array<DacColour, 256> dac_{};
  uint32_t status_reads_ = 0;

  // BIOS state.
  std::array<CursorPosition, 8> cursor_{};
  uint8_t cursor_start_ = 6;
  uint8_t cursor_end_ = 7;
  uint8_t active_page_ = 0;
  uint8_t cga_palette_id_ = 1;
  bool cga_bright_ = false;
  uint32_t bell_count_ = 0;
};

}  // namespace kvo
