// POINT: the logical colour of the pixel at a logical point.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// -1 outside the graphics window. Inside it, the pixel as the video BIOS
// reads it (function 0Dh on display_page), given as the logical colour: the
// four-colour class exchanges 1 and 2. The text modes have no pixels: the
// read gives 0 there.
int32_t point_colour(Interpreter& in, uint16_t x, uint16_t y);

}  // namespace kvo
