#include "os/char_output.h"

#include "vdu/vdu_driver.h"

namespace kvo {

void print_entry(Interpreter& in, uint8_t c) { call_output_vector(in, c); }

void call_output_vector(Interpreter& in, uint8_t c) { output_char(in, c); }

void output_char(Interpreter& in, uint8_t c) { vdu_write(in, c); }

}  // namespace kvo
