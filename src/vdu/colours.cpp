/*
 * Turns VDU colour parameters into the text attribute, palette and border settings, and derives
 * the scroll fill from that attribute. The mode class decides what a colour number means, so the
 * same number can end up as an attribute colour, a swapped four-colour number or a palette
 * register. Parameters are read last byte first: parameter(0) is the final one sent.
 */
#include "vdu/colours.h"

#include "vdu/graphics_entry.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kBorderOnly = 255;
constexpr uint8_t kDefineColour = 255;  // VDU 19 p value: take r, g, b

uint8_t attribute_colour(uint8_t logical) { return kColourTable[logical & 15] & 15; }

// The palette register that VDU 19 with l from 128 to 254 programs.
uint8_t palette_register_for(uint8_t mode_class, uint8_t l) {
  if (mode_class <= 1) return kColourTable[l & 15];
  if (mode_class == 2) return swap_red_green(l & 3);
  return l & 127;
}

void logical_colour(Interpreter& in, uint8_t mode_class, uint8_t l, uint8_t p) {
  switch (mode_class) {
    case 0:
    case 1: break;
    case 2:
      // Class 2 cannot set colours 1 to 3 singly: for them, bit 2 of p picks one of two whole
      // palettes, and only colour 0 takes a colour of its own.
      if ((l & 3) == 0) {
        set_cga_background(in, attribute_colour(p));
      } else {
        set_cga_palette(in, (p & 4) ? 1 : 0);
      }
      break;
    case 3:
      if (l & 1) set_cga_background(in, attribute_colour(p));
      break;
    default: set_palette_register(in, l, kColourTable[p & 15]); break;
  }
}

}  // namespace

void vdu_text_colour(Interpreter& in) {
  VduState vdu(in);
  const uint8_t n = vdu.parameter(0);
  const uint8_t mode_class = vdu.mode_class();
  uint8_t c = n & 15;
  if (mode_class <= 1) {
    c = attribute_colour(c);
  } else if (mode_class == 2) {
    c = swap_red_green(n & 3);
  }
  const uint8_t attribute = vdu.text_attribute();
  // A background change keeps the flash bit and foreground; a foreground change keeps only bits 4
  // to 6. In class 0, from attribute 7, n = 129 gives 0x47 and n = 17 gives 0x84.
  if (n >= 128) {
    vdu.set_text_attribute(uint8_t((attribute & 0x8F) | (c & 7) << 4));
  } else {
    vdu.set_text_attribute(uint8_t((attribute & 0x70) | c | (n & 0x10) << 3));
  }
}

void vdu_palette(Interpreter& in) {
  VduState vdu(in);
  const uint8_t l = vdu.parameter(4);
  const uint8_t p = vdu.parameter(3);
  // This test must come first, because 255 would also pass the l >= 128 test below.
  if (l == kBorderOnly) {
    if (ega_present(in)) {
      set_border_register(in, p);
    } else {
      set_cga_background(in, p);
    }
  } else if (l >= 128) {
    const uint8_t r = palette_register_for(vdu.mode_class(), l);
    if (p != kDefineColour) {
      set_palette_register(in, r, p);
    } else {
      // Palette register r is pointed at colour register r first, so that the r, g, b values
      // loaded next are the ones it shows.
      set_palette_register(in, r, r);
      set_colour_register(in, r, vdu.parameter(2), vdu.parameter(1), vdu.parameter(0));
    }
  } else {
    logical_colour(in, vdu.mode_class(), l, p);
  }
}

void default_colours(Interpreter& in, bool with_palette) {
  VduState vdu(in);
  set_graphics_colour(in, 0, 7);
  set_graphics_colour(in, 0, 128);
  vdu.set_text_attribute(7);
  if (!with_palette) return;
  const uint8_t mode_class = vdu.mode_class();
  if (mode_class == 2) {
    set_cga_background(in, 0);
    set_cga_palette(in, 1);
  } else if (mode_class == 3) {
    set_cga_background(in, 7);
  } else if (mode_class >= 4) {
    set_all_palette_registers(in, kColourTable);
  }
}

void vdu_default_colours(Interpreter& in) { default_colours(in, true); }

uint8_t scroll_fill(const Interpreter& in) {
  const VduState vdu(in);
  const uint8_t attribute = vdu.text_attribute();
  switch (vdu.mode_class()) {
    case 0:
    case 1: return attribute;
    // Multiplying by 0x55 repeats the two-bit background across the byte's four pixels: attribute
    // 0x20 gives 2 * 0x55 = 0xAA.
    case 2: return uint8_t(((attribute >> 4) & 3) * 0x55);
    case 3: return (attribute & 0x10) ? 0xFF : 0x00;
    default: return uint8_t(attribute >> 4);
  }
}

}  // namespace kvo
