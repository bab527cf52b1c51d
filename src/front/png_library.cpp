/*
 * Opens libpng at run time and fills a table of its functions once: whichever public function is
 * called first does the work, and later calls read the stored result, failure included.
 */
#include "front/png_library.h"

#ifdef KVO_HAVE_LIBPNG

#include "front/shared_library.h"

#ifndef KVO_LIBPNG_SONAME
#define KVO_LIBPNG_SONAME "libpng16.so.16"
#endif

namespace kvo {

namespace {

bool bind_all(void* library, PngLibrary& table, std::string& problem) {
#define KVO_PNG_BIND(name) &&bind_shared_symbol(library, "png_" #name, table.name, problem)
  // The macro's leading && chains the list onto true, so binding stops at the first function
  // missing.
  return true KVO_PNG_FUNCTIONS(KVO_PNG_BIND);
#undef KVO_PNG_BIND
}

const LibraryTable<PngLibrary>& loaded() {
  static const auto table = open_library_table<PngLibrary>(KVO_LIBPNG_SONAME, bind_all);
  return table;
}

}  // namespace

const PngLibrary* png_library() { return loaded().ok ? &loaded().functions : nullptr; }

const std::string& png_library_problem() { return loaded().problem; }

}  // namespace kvo

#endif
