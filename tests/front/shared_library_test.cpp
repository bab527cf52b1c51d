// Libraries opened at run time: what a missing library or function gives,
// and the tables of the optional libraries complete once opened.
#include "front/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>

#include "front/chafa_library.h"
#include "front/png_library.h"
#include "front/sdl_library.h"

namespace kvo {
namespace {

TEST(SharedLibrary, MissingLibraryAndFunctionAreReportedNotFatal) {
  std::string problem;
  EXPECT_EQ(open_shared_library("libkvo-no-such-library.so.0", problem), nullptr);
  EXPECT_NE(problem.find("libkvo-no-such-library.so.0"), std::string::npos) << problem;

  problem.clear();
  void* libc = open_shared_library("libc.so.6", problem);
  ASSERT_NE(libc, nullptr) << problem;
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(bind_shared_symbol(libc, "strlen", length, problem)) << problem;
  EXPECT_EQ(length("four"), 4u);
  EXPECT_FALSE(bind_shared_symbol(libc, "kvo_no_such_function", length, problem));
  EXPECT_EQ(length, nullptr);
  EXPECT_NE(problem.find("kvo_no_such_function"), std::string::npos) << problem;
  close_shared_library(libc);
}

// Each optional library, when it opens, has every function of its table;
// when it does not, the reason is given.
#define KVO_EXPECT_BOUND(name) EXPECT_NE(table->name, nullptr) << #name;

#ifdef KVO_HAVE_SDL2
TEST(SharedLibrary, SdlTableComplete) {
  const SdlLibrary* table = sdl_library();
  if (table == nullptr) GTEST_SKIP() << sdl_library_problem();
  EXPECT_TRUE(sdl_library_open());
  KVO_SDL_FUNCTIONS(KVO_EXPECT_BOUND)
  EXPECT_EQ(sdl_library(), table) << "opened once";
}
#endif

#ifdef KVO_HAVE_CHAFA
TEST(SharedLibrary, ChafaTableComplete) {
  const ChafaLibrary* table = chafa_library();
  if (table == nullptr) GTEST_SKIP() << chafa_library_problem();
  KVO_CHAFA_FUNCTIONS(KVO_EXPECT_BOUND)
  EXPECT_NE(table->g_string_free, nullptr);
}
#endif

#ifdef KVO_HAVE_LIBPNG
TEST(SharedLibrary, PngTableComplete) {
  const PngLibrary* table = png_library();
  if (table == nullptr) GTEST_SKIP() << png_library_problem();
  KVO_PNG_FUNCTIONS(KVO_EXPECT_BOUND)
}
#endif

}  // namespace
}  // namespace kvo
