// Mode setting, pages, the cursor and the BIOS data area.
#include "pc/video/video_adapter.h"

#include <cstring>

#include "pc/video/font.h"

namespace kvo {
namespace {

// BIOS data area fields of the video services.
constexpr uint32_t kBdaMode = 0x449;
constexpr uint32_t kBdaColumns = 0x44A;
constexpr uint32_t kBdaPageSize = 0x44C;
constexpr uint32_t kBdaPageStart = 0x44E;
constexpr uint32_t kBdaCursors = 0x450;
constexpr uint32_t kBdaCursorShape = 0x460;  // end line, then start line
constexpr uint32_t kBdaActivePage = 0x462;
constexpr uint32_t kBdaCrtcPort = 0x463;
constexpr uint32_t kBdaRows = 0x484;
constexpr uint32_t kBdaCharHeight = 0x485;
constexpr uint32_t kBdaEgaInfo = 0x487;

void write_far_pointer(AddressSpace& memory, uint32_t at, uint16_t segment, uint16_t offset) {
  memory.write16(at, offset);
  memory.write16(at + 2, segment);
}

}  // namespace

VideoAdapter::VideoAdapter(AddressSpace& memory)
    : memory_(memory), mode_(find_video_mode(0x03)), store_(std::make_unique<Store>()) {
  install_video_rom();
  memory_.map_display_memory(this);
  set_mode(0x03);
}

VideoAdapter::~VideoAdapter() { memory_.map_display_memory(nullptr); }

void VideoAdapter::install_video_rom() {
  auto copy_font = [&](uint16_t offset, const uint8_t* glyphs, size_t bytes) {
    uint32_t base = linear_address(kVideoRomSegment, offset);
    std::memcpy(memory_.ram() + base, glyphs, bytes);
  };
  copy_font(kRomFont8x8Offset, kFont8x8.data(), kFont8x8.size());
  copy_font(kRomFont8x14Offset, kFont8x14.data(), kFont8x14.size());
  copy_font(kRomFont8x16Offset, kFont8x16.data(), kFont8x16.size());
  write_far_pointer(memory_, kVectorFont1F, kVideoRomSegment, kRomFont8x8UpperOffset);
  uint16_t font43 = mode_->cell_height == 16   ? kRomFont8x16Offset
                    : mode_->cell_height == 14 ? kRomFont8x14Offset
                                               : kRomFont8x8Offset;
  write_far_pointer(memory_, kVectorFont43, kVideoRomSegment, font43);
}

bool VideoAdapter::set_mode(uint8_t mode) {
  const VideoMode* info = find_video_mode(mode);
  if (info == nullptr) return false;
  mode_ = info;
  reset_registers();
  load_default_palette();
  if ((mode & 0x80) == 0) clear_memory();
  cursor_.fill(CursorPosition{});
  active_page_ = 0;
  cga_palette_id_ = 1;
  cga_bright_ = true;
  if (mode_->number == 0x07) {
    cursor_start_ = 11;
    cursor_end_ = 12;
  } else {
    cursor_start_ = 6;
    cursor_end_ = 7;
  }
  uint16_t font43 = mode_->cell_height == 16   ? kRomFont8x16Offset
                    : mode_->cell_height == 14 ? kRomFont8x14Offset
                                               : kRomFont8x8Offset;
  write_far_pointer(memory_, kVectorFont43, kVideoRomSegment, font43);
  update_start_address();
  update_cursor_shape_registers();
  update_cursor_location_registers();
  sync_bios_data_area();
  return true;
}

// Register values a mode set leaves, as the VGA BIOS programs them for the
// parts this model uses.
void VideoAdapter::reset_registers() {
  const bool mono_ports = mode_->number == 0x07 || mode_->number == 0x0F;
  misc_output_ = mono_ports ? 0x62 : 0x63;  // bit 0: CRT controller at 3Dx

  sequencer_ = {0x03, 0x00, 0x0F, 0x00, uint8_t(mode_->is_planar() ? 0x06 : 0x02)};
  graphics_ = {};
  graphics_[7] = 0x0F;  // colour don't care: compare all planes
  graphics_[8] = 0xFF;  // bit mask: all bits from the CPU
  uint8_t memory_map = mode_->is_planar() ? 1 : mode_->window == kMonoWindow ? 2 : 3;
  graphics_[6] = uint8_t(memory_map << 2 | (mode_->is_text() ? 0x00 : 0x01));
  latch_ = {};

  attribute_ = {};
  attribute_[kAttrModeControl] = mode_->is_text() ? 0x08 : 0x01;
  attribute_[kAttrPlaneEnable] = mode_->number == 0x0F ? 0x05 : mode_->number == 0x11 ? 0x01 : 0x0F;
  attribute_flip_flop_ = false;
  attribute_index_ = 0x20;

  crtc_ = {};
  crtc_[0x09] = uint8_t(mode_->cell_height - 1);
  crtc_[0x13] = uint8_t(mode_->is_text() ? mode_->columns / 2 : mode_->bytes_per_row / 2);
  crtc_[0x14] = mode_->monochrome && mode_->is_text() ? uint8_t(mode_->cell_height - 1) : 0x1F;
  pel_mask_ = 0xFF;
  dac_component_ = 0;
  dac_reading_ = false;
}

void VideoAdapter::clear_memory() {
  for (auto& p : store_->planes) p.fill(0);
  if (mode_->is_text()) {
    for (uint32_t i = 0; i < kTextMemoryBytes; i += 2) {
      store_->text[i] = 0x20;
      store_->text[i + 1] = 0x07;
    }
  } else {
    store_->text.fill(0);
  }
}

uint32_t VideoAdapter::page_base(uint8_t page) const {
  return uint32_t(page & 7) * mode_->page_bytes;
}

void VideoAdapter::set_active_page(uint8_t page) {
  if (page >= mode_->pages) return;
  active_page_ = page & 7;
  update_start_address();
  update_cursor_location_registers();
  sync_bios_data_area();
}

void VideoAdapter::set_cursor(uint8_t page, uint8_t column, uint8_t row) {
  cursor_[page & 7] = CursorPosition{column, row};
  if ((page & 7) == active_page_) update_cursor_location_registers();
  // Straight into the BIOS data area's RAM: each printed character moves it.
  uint8_t* bda_cursor = memory_.ram() + kBdaCursors + 2 * (page & 7);
  bda_cursor[0] = column;
  bda_cursor[1] = row;
}

void VideoAdapter::set_cursor_shape(uint8_t start, uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
  update_cursor_shape_registers();
  memory_.write8(kBdaCursorShape, end);
  memory_.write8(kBdaCursorShape + 1, start);
}

// Text: the start address counts character cells (words); planar: bytes.
void VideoAdapter::update_start_address() {
  uint32_t base = page_base(active_page_);
  uint16_t start = uint16_t(mode_->is_planar() ? base : base / 2);
  crtc_[0x0C] = uint8_t(start >> 8);
  crtc_[0x0D] = uint8_t(start);
}

// The shape is given in the 8-line convention of a colour adapter (or the
// 14-line one of mode 07h); the CRT controller wants lines of the real cell,
// so lines in the lower half of the cell move down with its bottom, as the
// VGA BIOS's cursor emulation does.
void VideoAdapter::update_cursor_shape_registers() {
  const unsigned convention = mode_->number == 0x07 ? 14 : 8;
  const unsigned height = mode_->cell_height;
  unsigned start = cursor_start_ & 0x1F;
  unsigned end = cursor_end_ & 0x1F;
  if (height > convention && start < convention && end < convention) {
    if (start >= convention / 2) start += height - convention;
    if (end >= convention / 2) end += height - convention;
  }
  crtc_[0x0A] = uint8_t((cursor_start_ & 0x20) | start);
  crtc_[0x0B] = uint8_t(end);
}

// Only the location registers: a cursor move leaves whatever a program wrote
// into the shape registers.
void VideoAdapter::update_cursor_location_registers() {
  if (!mode_->is_text()) return;
  const CursorPosition& pos = cursor_[active_page_];
  uint16_t cell = uint16_t(page_base(active_page_) / 2 + pos.row * mode_->columns + pos.column);
  crtc_[0x0E] = uint8_t(cell >> 8);
  crtc_[0x0F] = uint8_t(cell);
}

void VideoAdapter::sync_bios_data_area() {
  memory_.write8(kBdaMode, mode_->number);
  memory_.write16(kBdaColumns, mode_->columns);
  memory_.write16(kBdaPageSize, mode_->page_bytes);
  memory_.write16(kBdaPageStart, uint16_t(page_base(active_page_)));
  for (unsigned p = 0; p < 8; ++p) {
    memory_.write8(kBdaCursors + 2 * p, cursor_[p].column);
    memory_.write8(kBdaCursors + 2 * p + 1, cursor_[p].row);
  }
  memory_.write8(kBdaCursorShape, cursor_end_);
  memory_.write8(kBdaCursorShape + 1, cursor_start_);
  memory_.write8(kBdaActivePage, active_page_);
  memory_.write16(kBdaCrtcPort, (misc_output_ & 1) ? 0x3D4 : 0x3B4);
  memory_.write8(kBdaRows, uint8_t(mode_->rows - 1));
  memory_.write16(kBdaCharHeight, mode_->cell_height);
  memory_.write8(kBdaEgaInfo, 0x60);  // 256 KiB of display memory
  memory_.write8(kBdaEgaInfo + 1, 0x09);
  memory_.write8(kBdaEgaInfo + 2, 0x11);
}

void VideoAdapter::graphics_glyph(uint8_t ch, uint8_t* dest) const {
  if (mode_->is_planar()) {
    FontView font = font_for_height(mode_->cell_height);
    std::memcpy(dest, font.glyph(ch), font.height);
    return;
  }
  if (ch < 128) {
    std::memcpy(dest, kFont8x8.data() + ch * 8u, 8);
    return;
  }
  // The table of vector 1Fh; the address space wraps any pointer.
  uint16_t offset = memory_.read16(kVectorFont1F);
  uint16_t segment = memory_.read16(kVectorFont1F + 2);
  uint32_t at = linear_address(segment, uint16_t(offset + (ch - 128) * 8));
  for (unsigned i = 0; i < 8; ++i) dest[i] = memory_.read8(at + i);
}

std::vector<std::string> VideoAdapter::text_rows() const {
  std::vector<std::string> rows(mode_->rows, std::string(mode_->columns, ' '));
  const uint8_t page = active_page_;
  for (unsigned r = 0; r < mode_->rows; ++r) {
    for (unsigned c = 0; c < mode_->columns; ++c) {
      uint8_t ch;
      if (mode_->is_text()) {
        ch = store_->text[(page_base(page) + (r * mode_->columns + c) * 2) % kTextMemoryBytes];
      } else {
        ch = recognise_cell(page, c, r);
      }
      rows[r][c] = char(ch == 0 ? ' ' : ch);
    }
  }
  return rows;
}

}  // namespace kvo
