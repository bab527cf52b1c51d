// Where the window puts the frame: the display's proportions and the scale.
//
// A frame is shown at its display size: its pixels repeated by the frame's
// scale hints (200-line modes with doubled rows, 40-column text with
// doubled columns), and 350-line modes stretched to 4:3 (640 x 480). That
// picture is scaled to fit the window's drawable area, by whole steps when
// it fits at least once (sharp pixels), otherwise, or when smooth scaling
// is asked for, by the largest factor that keeps its proportions. The
// picture is centred; the rest of the window is black.
#pragma once

#include <cstdint>

namespace kvo {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct DisplaySize {
  int width = 0, height = 0;
  friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

// The display size of a frame of width x height pixels with its scale hints.
DisplaySize display_size(unsigned width, unsigned height, unsigned scale_x, unsigned scale_y);

// The picture's place in an output of out_width x out_height pixels.
Rect fit_picture(DisplaySize picture, int out_width, int out_height, bool smooth);

}  // namespace kvo
