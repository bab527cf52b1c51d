// Saving a rendered frame as a PNG file (8-bit RGB, no interlace), with
// libpng (opened at run time); a build or a run without it writes none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/render.h"

namespace kvo {

// Whether this run can write PNG files: the build has libpng, and libpng
// can be opened (the first call opens it). If not, png_problem() says why.
bool png_supported();
std::string png_problem();

// The PNG encoding of width x height pixels (row-major 0x00RRGGBB), each
// pixel repeated scale_x times across and scale_y times down. Empty if the
// picture is empty, the encoder fails, or PNG is not supported.
std::vector<uint8_t> encode_png(const uint32_t* pixels, unsigned width, unsigned height,
                                unsigned scale_x = 1, unsigned scale_y = 1);

// Writes the frame to path, scaled by the frame's scale hints so that the
// picture has the display's proportions. False if the file cannot be written.
bool write_png(const std::string& path, const Frame& frame);

}  // namespace kvo
