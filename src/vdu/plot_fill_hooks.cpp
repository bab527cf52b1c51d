// Placeholders until the area fills and circles are built.
#include "vdu/plot_fill_hooks.h"

namespace kvo {

void plot_row_fill(Interpreter&, uint8_t, const PointHistory&) {}
void plot_triangle(Interpreter&, uint8_t, const PointHistory&) {}
void plot_rectangle(Interpreter&, uint8_t, const PointHistory&) {}
void plot_parallelogram(Interpreter&, uint8_t, const PointHistory&) {}
void plot_flood_fill(Interpreter&, uint8_t, const PointHistory&) {}
void plot_circle(Interpreter&, uint8_t, const PointHistory&) {}

}  // namespace kvo
