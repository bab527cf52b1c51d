#include "values/arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "values/basic_text_fixture.h"

namespace kvo::test {
namespace {

class ArraysTest : public BasicTextTest {
 protected:
  void dim(const std::string& items) {
    pos = put(items);
    dim_statement(in, pos);
  }
  int dim_error(const std::string& items) {
    return error_of([&] { dim(items); });
  }
  std::string memory_bytes(uint16_t at, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += char(mem().byte(uint16_t(at + i)));
    return r;
  }
};

TEST_F(ArraysTest, OneDimensionalRealArray) {
  const uint16_t record = in.ws.heap_top();
  dim("A(3)");
  // link, "(", terminator, descriptor 01 04 00, then 4 x 5 zero bytes.
  EXPECT_EQ(memory_bytes(record, 7), std::string("\0\0(\0\1\4\0", 7));
  EXPECT_EQ(in.ws.heap_top(), record + 7 + 20);
  let("A(3)=7/2");
  EXPECT_EQ(memory_bytes(record + 7 + 15, 5), std::string("\0\0\0\x60\x81", 5));
  EXPECT_EQ(number("A(3)"), R(0x81, 0x60000000));
  EXPECT_EQ(number("A(0)"), I(0));
}

TEST_F(ArraysTest, TwoDimensionalIntegerArrayIsRowMajor) {
  const uint16_t record = in.ws.heap_top();
  dim("A%(1,2)");
  EXPECT_EQ(memory_bytes(record, 10), std::string("\0\0%(\0\2\2\0\3\0", 10));
  const uint16_t elements = record + 10;
  EXPECT_EQ(in.ws.heap_top(), elements + 6 * 4);
  let("A%(1,0)=99");
  EXPECT_EQ(mem().dword(elements + 3 * 4), 99u);  // the fourth element
  let("A%(0,2)=-1");
  EXPECT_EQ(mem().dword(elements + 2 * 4), 0xFFFFFFFFu);
  EXPECT_EQ(number("A%(1,0)+A%(0,2)"), I(98));
}

TEST_F(ArraysTest, StringArrayElementsAreDescriptors) {
  dim("N$(2)");
  let("N$(1)=\"ONE\"");
  let("N$(2)=N$(1)+\"TWO\"");
  EXPECT_EQ(string("N$(2)"), "ONETWO");
  EXPECT_EQ(string("N$(0)"), "");
}

TEST_F(ArraysTest, SeveralItems) {
  dim("A(10), B% 100, C$(3,4)");
  const int c_record = 2 + 2 + 1 + 1 + 2 * 2 + 20 * 4;  // B% is static: no record
  EXPECT_EQ(number("B%"), I(in.ws.heap_top() - c_record - 101));
  let("C$(3,4)=\"X\"");
  EXPECT_EQ(string("C$(3,4)"), "X");
}

TEST_F(ArraysTest, DimErrors) {
  const struct {
    const char* items;
    int error;
  } cases[] = {
      // Each a new name: a failed DIM leaves its record behind.
      {"A(-1)", err::kBadDim},           {"B(65535)", err::kDimSpace},     {"C%(200,400)", err::kDimSpace},
      {"D(20000)", err::kDimSpace},      {"E(1", 27},                      {"F(1;2)", 27},
      {"5", err::kBadDim},               {"S$ 10", err::kBadDim},          {"$&1000 10", err::kBadDim},
      {"?&1000 10", err::kBadDim},       {"B% 65535", err::kDimSpace},     {"B% -2", err::kDimSpace},
  };
  for (const auto& c : cases) EXPECT_EQ(dim_error(c.items), c.error) << c.items;
}

TEST_F(ArraysTest, ElementErrors) {
  dim("A(3), B(2,2)");
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"A(4)", err::kSubscript}, {"A(-1)", err::kSubscript}, {"A(1,1)", 27},
      {"B(1)", 5},               {"B(1,3)", err::kSubscript}, {"C(1)", 26},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_error(c.text), c.error) << c.text;
  let("A(1)=5");
  EXPECT_EQ(number("A(65537)"), I(5));  // subscripts are taken modulo 65536
}

TEST_F(ArraysTest, RedimensioningIsRejected) {
  dim("A(10)");
  EXPECT_EQ(dim_error("A(20)"), err::kSubscript);  // new bounds checked as subscripts first
  EXPECT_EQ(dim_error("A(5)"), err::kBadDim);
}

TEST_F(ArraysTest, ArraysUsedBeforeDim) {
  EXPECT_EQ(eval_error("Q(1)"), 26);
  const uint16_t record = in.ws.heap_top();
  EXPECT_EQ(let_error("Q(1)=2"), err::kArray);
  EXPECT_EQ(memory_bytes(record, 4), std::string("\0\0(\0", 4));
  EXPECT_EQ(mem().byte(record + 4), 0);  // dimension count 0
  EXPECT_EQ(dim_error("Q(3)"), err::kArray);
  EXPECT_EQ(eval_error("Q(1)"), err::kArray);
  // A DIM that fails after creating the record leaves it the same way.
  EXPECT_EQ(dim_error("R(-1)"), err::kBadDim);
  EXPECT_EQ(dim_error("R(1)"), err::kArray);
}

TEST_F(ArraysTest, ByteBlocks) {
  const uint16_t record = in.ws.heap_top();
  mem().fill(record, 64, 0xEE);
  dim("XY% 9");
  const uint16_t block = record + 2 + 2 + 1 + 4;  // just after XY%'s own record
  EXPECT_EQ(number("XY%"), I(block));
  EXPECT_EQ(in.ws.heap_top(), block + 10);
  EXPECT_EQ(memory_bytes(block, 10), std::string(10, '\0'));
  EXPECT_EQ(mem().byte(block + 10), 0xEE);
  let("XY%?9=255");
  EXPECT_EQ(mem().byte(block + 9), 255);
  let("!XY%=&04030201");
  EXPECT_EQ(number("XY%!0"), I(0x04030201));
  let("$XY%=\"ABC\"");
  EXPECT_EQ(memory_bytes(block, 4), "ABC\r");
  const uint16_t top = in.ws.heap_top();
  dim("E -1");  // an empty block
  EXPECT_EQ(in.ws.heap_top(), top + 2 + 1 + 5);
}

TEST_F(ArraysTest, BinaryIndirectionOnElements) {
  dim("A%(2)");
  let("A%(2)=&1000");
  let("A%(2)?1=9");
  EXPECT_EQ(mem().byte(0x1001), 9);
  EXPECT_EQ(number("A%(2)?1"), I(9));
}

TEST_F(ArraysTest, DimSpaceNearTheStack) {
  in.sp = in.ws.heap_top() + 512 + 100;
  EXPECT_EQ(dim_error("A%(30)"), err::kDimSpace);
  in.sp = 0x10000;
  in.ws.set_heap_top(0xFD00);
  EXPECT_EQ(dim_error("B 300"), err::kDimSpace);  // end at &FE00 or beyond
}

// Elements in program text, evaluated twice at the same place so that the
// caches know their names, constants and subscript expressions the second
// time: values, errors and where the reading stops are those of the
// evaluation with the caches off.
TEST_F(ArraysTest, ElementsInCachedTextActAsWithoutCaches) {
  dim("A%(3,4),R(5)");
  let("A%(2,3)=23");
  let("A%(3,2)=32");
  let("A%(1,3)=13");
  let("A%(3,4)=34");
  let("R(2)=2.5");
  let("I%=2");
  let("J%=3");
  let("X=1.75");
  let("B=1E10");
  let("N%=-1");
  let("S$=\"A\"");
  const char* const cases[] = {
      "A%(I%,J%)",   "A%(3,4)",       "A%(X,J%)",    "A%(I%,J%)+A%(J%,I%)", "R(I%)*2", "A%(J%,I%)=32",
      "A%(B,1)",     "A%(4,0)",       "A%(N%,0)",    "A%(I%)",              "A%(I%,J%,1)",
      "A%(I% ,J%)",  "A%(S$,1)",      "A%(Q%,1)",    "A%(1,3)",
  };
  constexpr uint16_t kProgramText = 0x0800;  // text the caches serve
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    struct Outcome {
      int error;
      Number value;
      uint16_t stop;
    };
    std::vector<Outcome> outcomes;
    for (const bool caches : {false, true}) {
      in.caches.set_enabled(caches);
      put(text, kProgramText);  // once: writing the text again would retire the entries
      for (int time = 0; time < 2; ++time) {
        Outcome o{};
        o.error = error_of([&] {
          pos = kProgramText;
          o.value = evaluate_number(in, pos);
        });
        o.stop = pos;
        outcomes.push_back(o);
      }
    }
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(o.error, outcomes[0].error);
      EXPECT_EQ(o.value, outcomes[0].value);
      EXPECT_EQ(o.stop, outcomes[0].stop);
    }
  }
}

// A lone-variable subscript read from the name cache makes the nesting
// check of evaluating it: one level too few is "No room" either way.
TEST_F(ArraysTest, LoneVariableSubscriptsCountAsANestedExpression) {
  dim("A%(3,4)");
  let("I%=2");
  let("J%=3");
  constexpr uint16_t kProgramText = 0x0800;
  for (const bool caches : {false, true}) {
    SCOPED_TRACE(caches ? "caches on" : "caches off");
    in.caches.set_enabled(caches);
    put("A%(I%,J%)", kProgramText);
    for (const uint32_t depth : {2u, 1u, 2u}) {
      in.max_expression_depth = depth;
      const int error = error_of([&] {
        pos = kProgramText;
        evaluate(in, pos);
      });
      EXPECT_EQ(error, depth == 1 ? err::kNoRoom : kNoError) << depth;
      in.expression_depth = 0;
    }
  }
}

// element_of on subscripts already evaluated finds the element that the
// text finds, with the same error, and the element lies where the
// row-major layout puts it.
TEST_F(ArraysTest, ElementOfEvaluatedSubscriptsIsElementReference) {
  dim("A%(3,4),R(2,1,2),S$(5),Q(1)");
  const struct {
    const char* array;
    std::vector<int32_t> subscripts;
    int error;
  } cases[] = {
      {"A%", {2, 3}, kNoError},          {"A%", {3, 4}, kNoError},
      {"A%", {0, 0}, kNoError},          {"R", {2, 1, 2}, kNoError},
      {"R", {1, 0, 1}, kNoError},        {"S$", {5}, kNoError},
      {"S$", {65536 + 4}, kNoError},     // the low 16 bits
      {"A%", {4, 0}, err::kSubscript},   {"A%", {0, 5}, err::kSubscript},
      {"A%", {-1, 0}, err::kSubscript},  {"A%", {1}, err::kMissingComma},
      {"A%", {9}, err::kSubscript},      // checked before the count
      {"A%", {1, 2, 3}, err::kMissingBracket},
      {"A%", {1, 7, 3}, err::kSubscript}, {"R", {1, 1}, err::kMissingComma},
      {"S$", {1, 1}, err::kMissingBracket},
  };
  for (const auto& c : cases) {
    std::string text = std::string(c.array) + "(";
    for (size_t i = 0; i < c.subscripts.size(); ++i) text += (i ? "," : "") + std::to_string(c.subscripts[i]);
    text += ")";
    SCOPED_TRACE(text);
    pos = put(text);
    const Lookup array = find_name(in, pos);
    ASSERT_TRUE(array.found() && array.is_array);
    VariableRef by_text{}, by_value{};
    const uint16_t at = pos;
    EXPECT_EQ(error_of([&] { by_text = element_reference(in, array.ref, pos); }), c.error);
    EXPECT_EQ(error_of([&] {
                by_value = element_of(in, array.ref, c.subscripts.data(), int(c.subscripts.size()));
              }), c.error);
    if (c.error != kNoError) continue;
    EXPECT_EQ(by_value.address, by_text.address);
    EXPECT_EQ(by_value.type, array.ref.type);
    EXPECT_EQ(mem().byte(pos - 1), ')');
    EXPECT_GT(pos, at);
  }
  // A%(I,J) is element 5 * I + J after the descriptor 02 04 00 05 00.
  pos = put("A%(");
  const VariableRef a = find_name(in, pos).ref;
  const int32_t two_three[] = {2, 3};
  EXPECT_EQ(element_of(in, a, two_three, 2).address, a.address + 5 + 13 * 4);
}

TEST_F(ArraysTest, ElementOfChecksTheArray) {
  EXPECT_EQ(let_error("U(1)=0"), err::kArray);  // leaves U( undimensioned
  pos = put("U(");
  const VariableRef u = find_name(in, pos).ref;
  const int32_t one[] = {1};
  EXPECT_EQ(error_of([&] { element_of(in, u, one, 1); }), err::kArray);
  // Given the count read before the subscripts, the count read now is not
  // looked at, as element_reference reads it once.
  dim("V(3)");
  pos = put("V(");
  const VariableRef v = find_name(in, pos).ref;
  mem().set_byte(v.address, 0);
  EXPECT_EQ(element_of(in, v, 1, one, 1).address, v.address + 3 + 5);
  // Each size is read when its subscript is added.
  mem().set_word(v.address + 1, 1);
  EXPECT_EQ(error_of([&] { element_of(in, v, 1, one, 1); }), err::kSubscript);
}


// The quick element of one integer subscript against element_of, for
// descriptors laid anywhere, the end of memory included: where it finds an
// element, element_of finds the same one without an error and the number
// read is load_numeric's; where it finds none, it has left the case to
// the checks (every error case among them).
TEST_F(ArraysTest, QuickSingleElementIsElementOfOrNothing) {
  const uint16_t descriptors[] = {0x3000, 0xFFF0, 0xFFFB, 0xFFFD, 0xFFFE};
  const uint8_t counts[] = {0, 1, 2};
  const uint16_t sizes[] = {1, 3, 0xFFFF};
  const int32_t subscripts[] = {0, 1, 2, 3, -1, 0x10001, 0x7FFFFFFF, INT32_MIN};
  const uint8_t types[] = {type_code::kInteger, type_code::kReal};
  int found = 0;
  for (const uint16_t d : descriptors)
    for (const uint8_t count : counts)
      for (const uint16_t size : sizes)
        for (const uint8_t type : types)
          for (const int32_t subscript : subscripts) {
            mem().set_byte(d, count);
            mem().set_word(uint16_t(d + 1), size);
            mem().set_word(uint16_t(d + 3), 0x1000);  // a second size
            for (int i = 0; i < 20; ++i) mem().set_byte(uint16_t(d + 5 + i), uint8_t(0x41 + i));
            const VariableRef array{d, type};
            const uint16_t at = quick_single_element(mem(), array, subscript);
            VariableRef element{};
            const int error = error_of([&] { element = element_of(in, array, &subscript, 1); });
            if (at == 0) continue;
            ++found;
            EXPECT_EQ(error, kNoError) << std::hex << d << " " << subscript;
            EXPECT_EQ(at, element.address) << std::hex << d << " " << subscript;
            EXPECT_EQ(quick_element_number(mem(), at, type), load_numeric(in, element)) << std::hex << d;
          }
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace kvo::test
