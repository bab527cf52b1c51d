// Palette registers, the DAC and the CGA-compatible colour calls.
//
// Palette values are in the 16-colour adapter's six-bit format (bit 0 blue,
// 1 green, 2 red, bits 3-5 the same at low intensity); the DAC's first 64
// registers hold the colours those values stand for, so the values look as
// on an EGA. The monochrome modes load grey levels instead.
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

using Palette16 = std::array<uint8_t, 16>;

constexpr Palette16 kEgaPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Mode 07h: colour 0 black, 1-7 normal, 8 dim, 9-15 bright.
constexpr Palette16 kMonoTextPalette = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                        0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
// Mode 0Fh: plane 0 is video, plane 2 intensity.
constexpr Palette16 kMonoGraphicsPalette = {0x00, 0x08, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00,
                                            0x00, 0x08, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00};

// The three colours of each CGA palette, normal and bright.
constexpr std::array<std::array<uint8_t, 3>, 4> kCgaColours = {{
    {0x02, 0x04, 0x14},  // 0: green, red, brown
    {0x03, 0x05, 0x07},  // 1: cyan, magenta, white
    {0x3A, 0x3C, 0x3E},  // 0 bright: light green, light red, yellow
    {0x3B, 0x3D, 0x3F},  // 1 bright: light cyan, light magenta, white
}};

// A 4-bit IRGB colour as a six-bit palette value (6 is brown, not dark yellow).
constexpr uint8_t irgb_to_palette(uint8_t c) {
  c &= 0x0F;
  if (c == 6) return 0x14;
  return uint8_t((c & 7) | ((c & 8) ? 0x38 : 0));
}

constexpr uint8_t scale6(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

DacColour ega_colour(unsigned i) {
  auto level = [&](unsigned high_bit, unsigned low_bit) {
    return uint8_t(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
  };
  return DacColour{level(2, 5), level(1, 4), level(0, 3)};
}

DacColour mono_level(unsigned i) {
  uint8_t v = uint8_t(((i & 0x08) ? 42 : 0) + ((i & 0x10) ? 21 : 0));
  return DacColour{v, v, v};
}

}  // namespace

void VideoAdapter::load_default_palette() {
  const Palette16* palette = &kEgaPalette;
  if (mode_->number == 0x07) palette = &kMonoTextPalette;
  if (mode_->number == 0x0F) palette = &kMonoGraphicsPalette;
  for (unsigned i = 0; i < 16; ++i) attribute_[i] = (*palette)[i];
  switch (mode_->number) {
    case 0x04:
      attribute_[1] = 0x3B;  // the bright cyan, magenta and white set
      attribute_[2] = 0x3D;
      attribute_[3] = 0x3F;
      break;
    case 0x05:
      attribute_[1] = 0x3B;  // colour signal off: cyan, red and white
      attribute_[2] = 0x3C;
      attribute_[3] = 0x3F;
      break;
    case 0x06:
    case 0x11:
      attribute_[1] = 0x3F;
      break;
    default:
      break;
  }
  attribute_[kAttrOverscan] = 0;
  attribute_[kAttrColourSelect] = 0;
  for (unsigned i = 0; i < 256; ++i) {
    dac_[i] = mode_->monochrome && mode_->number != 0x11 ? mono_level(i & 63) : ega_colour(i & 63);
  }
}

void VideoAdapter::set_palette_register(uint8_t index, uint8_t value) {
  if (index < 16) attribute_[index] = value & 0x3F;
}

void VideoAdapter::set_all_palette(const std::array<uint8_t, 17>& values) {
  for (unsigned i = 0; i < 16; ++i) attribute_[i] = values[i] & 0x3F;
  attribute_[kAttrOverscan] = values[16];
}

void VideoAdapter::set_dac(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  dac_[index] = DacColour{uint8_t(red & 0x3F), uint8_t(green & 0x3F), uint8_t(blue & 0x3F)};
}

void VideoAdapter::set_blink(bool on) {
  attribute_[kAttrModeControl] =
      uint8_t((attribute_[kAttrModeControl] & ~0x08) | (on ? 0x08 : 0x00));
}

void VideoAdapter::set_cga_background(uint8_t colour) {
  switch (mode_->layout) {
    case VideoLayout::kCga4:
      attribute_[0] = irgb_to_palette(colour);
      attribute_[kAttrOverscan] = irgb_to_palette(colour);
      cga_bright_ = (colour & 0x10) != 0;
      apply_cga_palette();
      break;
    case VideoLayout::kCga2:
      attribute_[1] = irgb_to_palette(colour);
      break;
    default:
      attribute_[kAttrOverscan] = irgb_to_palette(colour);
      break;
  }
}

void VideoAdapter::set_cga_palette(uint8_t id) {
  if (mode_->layout != VideoLayout::kCga4) return;
  cga_palette_id_ = id & 1;
  apply_cga_palette();
}

void VideoAdapter::apply_cga_palette() {
  const auto& colours = kCgaColours[cga_palette_id_ + (cga_bright_ ? 2 : 0)];
  for (unsigned i = 0; i < 3; ++i) attribute_[i + 1] = colours[i];
}

uint32_t VideoAdapter::pixel_rgb(uint8_t value) const {
  uint8_t index = attribute_[value & attribute_[kAttrPlaneEnable] & 0x0F] & 0x3F;
  index = uint8_t(index | ((attribute_[kAttrColourSelect] & 0x0C) << 4));
  const DacColour& c = dac_[index & pel_mask_];
  return uint32_t(scale6(c.red)) << 16 | uint32_t(scale6(c.green)) << 8 | scale6(c.blue);
}

}  // namespace kvo
