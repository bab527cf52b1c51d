#include "front/png_library.h"

#ifdef KVO_HAVE_LIBPNG

#include "front/shared_library.h"

#ifndef KVO_LIBPNG_SONAME
#define KVO_LIBPNG_SONAME "libpng16.so.16"
#endif

namespace kvo {

namespace {

struct Loaded {
  PngLibrary table;
  bool ok = false;
  std::string problem;
};

Loaded load() {
  Loaded l;
  void* library = open_shared_library(KVO_LIBPNG_SONAME, l.problem);
  if (library == nullptr) return l;
#define KVO_PNG_BIND(name)                                                       \
  if (!bind_shared_symbol(library, "png_" #name, l.table.name, l.problem)) {  \
    close_shared_library(library);                                               \
    return l;                                                                    \
  }
  KVO_PNG_FUNCTIONS(KVO_PNG_BIND)
#undef KVO_PNG_BIND
  l.ok = true;
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const PngLibrary* png_library() {
  const Loaded& l = loaded();
  return l.ok ? &l.table : nullptr;
}

const std::string& png_library_problem() { return loaded().problem; }

}  // namespace kvo

#endif
