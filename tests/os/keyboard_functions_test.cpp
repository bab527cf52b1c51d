// GET, GET$, INKEY and INKEY$ as the evaluator calls them.
#include <gtest/gtest.h>

#include <string>

#include "os/keyboard_fixture.h"
#include "values/evaluator.h"
#include "values/functions.h"

namespace kvo::test {
namespace {

// Evaluates GET, GET$, INKEY and INKEY$ as expressions in BASIC memory, with keys coming from the
// keyboard fixture. An expression is built from a keyword's token byte and its argument text, and
// the result is checked as a number or as a string read back from memory.
constexpr uint16_t kText = 0x0200;
const std::string GET = "\xA5", INKEY = "\xA6", GETS = "\xBE", INKEYS = "\xBF";

class KeyboardFunctions : public KeyboardTest {
 protected:
  // evaluate gets a local position to work on, so each call starts again at kText and replaces the
  // expression before it.
  Value eval(const std::string& text) {
    put_text(kText, text);
    uint16_t pos = kText;
    return evaluate(in, pos);
  }
  // A string value holds only an address and a length; the characters are in BASIC memory.
  std::string string_of(const Value& v) {
    std::string r;
    for (int i = 0; i < v.string.length; ++i) r += char(in.mem.byte(uint16_t(v.string.address + i)));
    return r;
  }
};

TEST_F(KeyboardFunctions, GetWaitsForAKey) {
  // GET$ returns byte 200 as 0xC8. F3 has the code 0x93, so GET+1 gives 0x94.
  feed_keys("A{#200}{F3}");
  EXPECT_EQ(eval(GET).number, int_value('A'));
  const Value s = eval(GETS);
  ASSERT_TRUE(s.is_string);
  EXPECT_EQ(string_of(s), "\xC8");
  EXPECT_EQ(eval(GET + "+1").number, int_value(0x94));
}

TEST_F(KeyboardFunctions, GetWithABracketIsNotAKeyRead) {
  feed_keys("A");
  EXPECT_EQ(eval(GET + "(96)").number, int_value(255)) << "a port read: nothing behind port &60";
  // The key is still in the feed, so the port read did not wait for one.
  EXPECT_EQ(feed.keys.size(), 1u);
}

TEST_F(KeyboardFunctions, InkeyTimesOutWithTrueOrTheEmptyString) {
  EXPECT_EQ(eval(INKEY + "(0)").number, kTrue);
  const Value s = eval(INKEYS + "(0)");
  ASSERT_TRUE(s.is_string);
  EXPECT_EQ(s.string.length, 0);
}

TEST_F(KeyboardFunctions, InkeyTakesTheLow16BitsOfItsLimit) {
  struct Case {
    const char* limit;
    int64_t centiseconds;
  } cases[] = {{"(100)", 100}, {"(-1)", 65535}, {"(65537)", 1}, {"50", 50}};
  for (const Case& c : cases) {
    const Clock::Instant start = pc.clock.now();
    EXPECT_EQ(eval(INKEY + c.limit).number, kTrue) << c.limit;
    const Clock::Instant waited = pc.clock.now() - start;
    EXPECT_GE(waited, Clock::centiseconds(c.centiseconds)) << c.limit;
    EXPECT_LT(waited, Clock::centiseconds(c.centiseconds + 1)) << c.limit;
  }
}

TEST_F(KeyboardFunctions, InkeyReturnsATypedKey) {
  type_ahead("Q");
  EXPECT_EQ(eval(INKEY + "(100)").number, int_value('Q'));
  // Unlike Q, which was already waiting, R arrives only once INKEY$ has begun to wait.
  feed_keys("R");
  EXPECT_EQ(string_of(eval(INKEYS + "(100)")), "R");
}

}  // namespace
}  // namespace kvo::test
