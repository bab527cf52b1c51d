/*
 * Applies one binary operator to two numbers, testing comparisons by relation bits.
 */
#include "values/expression_tables.h"

namespace kvo {

Number apply_binary_operator(uint8_t op, uint8_t relation, Number a, Number b) {
  const BinaryOperator& o = kBinaryOperators[op];
  if (o.apply != nullptr) return o.apply(a, b);
  // For <= the relation is 3: equal (2) passes, greater (4) fails.
  return truth((relation_of_order(compare(a, b)) & relation) != 0);
}

}  // namespace kvo
