/*
 * Lets the assignment and DIM routines, which advance pos by reference, serve as handlers that
 * return it.
 */
#include "values/value_statements.h"

#include "values/arrays.h"
#include "values/variables.h"

namespace kvo {

uint16_t stmt_let(Interpreter& in, uint16_t pos) {
  assignment(in, pos);
  return pos;
}

uint16_t stmt_dim(Interpreter& in, uint16_t pos) {
  dim_statement(in, pos);
  return pos;
}

}  // namespace kvo
