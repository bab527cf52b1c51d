/*
 * Works out in integers where a frame lands in the window: display_size corrects the picture's
 * shape, then fit_picture scales and centres that shape in the output.
 */
#include "front/window_layout.h"

#include <algorithm>

namespace kvo {

namespace {

constexpr unsigned kEgaLines = 350;

}  // namespace

DisplaySize display_size(unsigned width, unsigned height, unsigned scale_x, unsigned scale_y) {
  const int w = int(width * scale_x);
  if (height == kEgaLines) return {w, w * 3 / 4};
  return {w, int(height * scale_y)};
}

Rect fit_picture(DisplaySize picture, int out_width, int out_height, bool smooth) {
  if (picture.width <= 0 || picture.height <= 0 || out_width <= 0 || out_height <= 0) return {};
  int width, height;
  // Zero when the picture exceeds the output in either direction, which leads to the fractional
  // branches; 640 x 400 in 1500 x 900 gives min(2, 2) = 2.
  const int steps = std::min(out_width / picture.width, out_height / picture.height);
  if (!smooth && steps >= 1) {
    width = picture.width * steps;
    height = picture.height * steps;
  } else if (int64_t(out_width) * picture.height <= int64_t(out_height) * picture.width) {
    width = out_width;
    height = std::max(1, int(int64_t(out_width) * picture.height / picture.width));
  } else {
    height = out_height;
    width = std::max(1, int(int64_t(out_height) * picture.width / picture.height));
  }
  return {(out_width - width) / 2, (out_height - height) / 2, width, height};
}

}  // namespace kvo
