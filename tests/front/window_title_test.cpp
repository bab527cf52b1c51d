/*
 * Command tails go through window_title and the whole title is compared.
 */
#include "front/window_title.h"

#include <gtest/gtest.h>

namespace kvo {
namespace {

TEST(WindowTitle, NamesTheProgramOfTheCommandTail) {
  struct Case {
    std::string_view tail;
    std::string expected;
  };
  // A leading slash alone does not make a word skippable: /5 is passed over, but
  // /home/me/games/GAME.KVO counts as a path and gives its last part.
  const Case cases[] = {
      {"", "kvobasic"},
      {"GAME", "kvobasic - GAME"},
      {"GAME extra words", "kvobasic - GAME"},
      {"/5 GAME", "kvobasic - GAME"},
      {"/5", "kvobasic"},
      {"/home/me/games/GAME.KVO", "kvobasic - GAME.KVO"},
      {"C:\\GAMES\\GAME", "kvobasic - GAME"},
      {"dir/", "kvobasic"},
  };
  for (const Case& c : cases) EXPECT_EQ(window_title(c.tail), c.expected) << c.tail;
}

}  // namespace
}  // namespace kvo
