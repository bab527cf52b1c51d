// Operations per second of the number core: integer and real add, real
// multiply and divide, decimal formatting and reading, and the functions
// loops call most.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "values/maths.h"
#include "values/number.h"
#include "values/number_format.h"

namespace {

using kvo::Number;
using Clock = std::chrono::steady_clock;

// Storing each total in a volatile forces the work to be done; the compiler could otherwise drop a
// loop whose results go unused.
volatile uint32_t sink;

// Passes the loop index to op so that operands can vary, and sums the results. The sum may wrap,
// since it matters only that it is used.
template <typename F>
void measure(const char* name, uint32_t count, F op) {
  auto start = Clock::now();
  uint32_t acc = 0;
  for (uint32_t i = 0; i < count; ++i) acc += op(i);
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
  sink = acc;
  // The product fits in 64 bits: 5,000,000 times 1e9 is 5e15. A run too short for the clock to
  // register gives 0 instead of dividing by zero.
  uint64_t per_second = ns > 0 ? uint64_t(count) * 1000000000ull / uint64_t(ns) : 0;
  std::printf("%-16s %12llu ops/s\n", name, static_cast<unsigned long long>(per_second));
}

}  // namespace

int main() {
  constexpr uint32_t kCount = 5000000;
  const Number third = kvo::divide(kvo::int_value(1), kvo::int_value(3));
  const Number seven = kvo::real_value(0x82, 0x60000000);

  // Through a pointer, as the evaluator calls its operators (inline, the
  // compiler would fold the loop away).
  Number (*volatile add_operator)(Number, Number) = kvo::add;
  measure("integer add", kCount, [&](uint32_t i) {
    return add_operator(kvo::int_value(int32_t(i)), kvo::int_value(12345)).word;
  });
  measure("real add", kCount, [&](uint32_t i) {
    return kvo::add(third, Number{i & 0x7FFFFFFF, 0x80}).word;
  });
  measure("real multiply", kCount, [&](uint32_t i) {
    return kvo::multiply(seven, Number{i & 0x7FFFFFFF, 0x80}).word;
  });
  measure("real divide", kCount, [&](uint32_t i) {
    return kvo::divide(seven, Number{i & 0x7FFFFFFF, 0x80}).word;
  });
  // The multiplication wraps modulo 2^32 and scatters consecutive values of i over the word, while
  // the second field cycles from 0x60 to 0x9F, so the numbers to format vary widely.
  measure("format G9", kCount / 10, [&](uint32_t i) {
    uint8_t buf[kvo::kMaxNumberText];
    return uint32_t(kvo::format_number(Number{i * 2654435761u & 0x7FFFFFFF, uint8_t(0x60 + (i & 0x3F))},
                                       kvo::FormatSpec{}, buf));
  });
  // sizeof counts the closing NUL, hence the minus 1; pos starts from 0 again on each call.
  measure("read 3.14159265", kCount / 10, [](uint32_t) {
    static const uint8_t text[] = "3.14159265";
    std::size_t pos = 0;
    return kvo::read_number(text, sizeof text - 1, pos).word;
  });
  // The second field cycles through 32 values, 0x70 to 0x8F.
  measure("SIN", kCount / 10, [](uint32_t i) {
    return kvo::sine(Number{i & 0x7FFFFFFF, uint8_t(0x70 + (i & 0x1F))}).word;
  });
  // The operations of the counting loops (bm3 to bm8): K=K+1, IF K<1000,
  // K/2, K/K, K^2, LN(K), SIN(K).
  measure("int add+compare", kCount, [](uint32_t i) {
    const Number k = kvo::add(kvo::int_value(int32_t(i & 0xFFFF)), kvo::int_value(1));
    return uint32_t(kvo::compare(k, kvo::int_value(1000))) + k.word;
  });
  measure("real K / 2", kCount, [](uint32_t i) {
    return kvo::divide(kvo::int_value(int32_t(i & 0xFFFF) + 1), kvo::int_value(2)).word;
  });
  // Without the + 1, K would be 0 whenever the low 16 bits of i are clear, and the division would
  // be by zero.
  measure("real K / K", kCount, [](uint32_t i) {
    const Number k = kvo::int_value(int32_t(i & 0xFFFF) + 1);
    return kvo::divide(k, k).word;
  });
  measure("int K ^ 2", kCount, [](uint32_t i) {
    return kvo::power(kvo::int_value(int32_t(i & 0x3FF) + 1), kvo::int_value(2)).word;
  });
  measure("real K ^ 2", kCount, [&](uint32_t i) {
    return kvo::power(Number{i & 0x7FFFFFFF, 0x8A}, kvo::int_value(2)).word;
  });
  // K cycles from 1 to 1024; the + 1 keeps it off 0, which has no logarithm.
  measure("LN K", kCount / 10, [](uint32_t i) {
    return kvo::natural_log(kvo::int_value(int32_t(i & 0x3FF) + 1)).word;
  });
  measure("SIN K", kCount / 10, [](uint32_t i) {
    return kvo::sine(kvo::int_value(int32_t(i & 0x3FF) + 1)).word;
  });
  // The second field stays between 0x70 and 0x7F, the lower half of the range that SIN and ATN
  // use.
  measure("EXP", kCount / 10, [](uint32_t i) {
    return kvo::exponential(Number{i & 0xFFFFFFFF, uint8_t(0x70 + (i & 0x0F))}).word;
  });
  measure("SQR", kCount / 10, [](uint32_t i) {
    return kvo::square_root(Number{i & 0x7FFFFFFF, uint8_t(0x60 + (i & 0x3F))}).word;
  });
  measure("ATN", kCount / 10, [](uint32_t i) {
    return kvo::arctangent(Number{i, uint8_t(0x70 + (i & 0x1F))}).word;
  });
  return 0;
}
