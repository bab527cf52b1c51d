/*
 * Turns graphics statements into byte sequences for the output vector; the statements touch no
 * pixels themselves. They take the text position by value and return it advanced, while fn_point
 * advances its reference and looks the pixel up directly, sending nothing.
 */
#include "vdu/graphics_statements.h"

#include "os/char_output.h"
#include "vdu/graphics_point.h"

namespace kvo {

namespace {

constexpr uint8_t kVduClearGraphics = 16;
constexpr uint8_t kVduGraphicsColour = 18;
constexpr uint8_t kVduPlot = 25;
constexpr uint8_t kPlotMove = 4;
constexpr uint8_t kPlotDraw = 5;

void send(Interpreter& in, uint8_t b) { call_output_vector(in, b); }

void send_word(Interpreter& in, int32_t v) {
  // The low byte goes first and bits above 15 are dropped: 1279 is sent as 0xFF, 0x04 and -1 as
  // 0xFF, 0xFF.
  send(in, uint8_t(v));
  send(in, uint8_t(v >> 8));
}

void send_plot(Interpreter& in, int32_t k, int32_t x, int32_t y) {
  send(in, kVduPlot);
  send(in, uint8_t(k));
  send_word(in, x);
  send_word(in, y);
}

struct Pair {
  int32_t first;
  int32_t second;
};

Pair evaluate_pair(Interpreter& in, uint16_t& pos) {
  // Evaluated in its own statement because the comma must be consumed before the second
  // expression, and each step moves pos.
  const int32_t first = evaluate_integer(in, pos);
  expect_comma(in, pos);
  return {first, evaluate_integer(in, pos)};
}

uint16_t plot_to(Interpreter& in, uint16_t pos, uint8_t k) {
  const Pair at = evaluate_pair(in, pos);
  send_plot(in, k, at.first, at.second);
  return pos;
}

}  // namespace

uint16_t stmt_clg(Interpreter& in, uint16_t pos) {
  send(in, kVduClearGraphics);
  return pos;
}

uint16_t stmt_gcol(Interpreter& in, uint16_t pos) {
  const Pair kc = evaluate_pair(in, pos);
  send(in, kVduGraphicsColour);
  send(in, uint8_t(kc.first));
  send(in, uint8_t(kc.second));
  return pos;
}

uint16_t stmt_move(Interpreter& in, uint16_t pos) { return plot_to(in, pos, kPlotMove); }

uint16_t stmt_draw(Interpreter& in, uint16_t pos) { return plot_to(in, pos, kPlotDraw); }

uint16_t stmt_plot(Interpreter& in, uint16_t pos) {
  // k keeps its full width until send_plot cuts it to a byte, so 261 is sent as 5.
  const int32_t k = evaluate_integer(in, pos);
  expect_comma(in, pos);
  const Pair at = evaluate_pair(in, pos);
  send_plot(in, k, at.first, at.second);
  return pos;
}

Value fn_point(Interpreter& in, uint16_t& pos) {
  const Pair at = evaluate_pair(in, pos);
  expect_close_bracket(in, pos);
  return Value::of(int_value(point_colour(in, uint16_t(at.first), uint16_t(at.second))));
}

}  // namespace kvo
