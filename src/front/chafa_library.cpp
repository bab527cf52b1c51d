#include "front/chafa_library.h"

#ifdef KVO_HAVE_CHAFA

#include "front/shared_library.h"

#ifndef KVO_CHAFA_SONAME
#define KVO_CHAFA_SONAME "libchafa.so.0"
#endif

namespace kvo {

namespace {

struct Loaded {
  ChafaLibrary table;
  bool ok = false;
  std::string problem;
};

Loaded load() {
  Loaded l;
  void* library = open_shared_library(KVO_CHAFA_SONAME, l.problem);
  if (library == nullptr) return l;
#define KVO_CHAFA_BIND(symbol, member)                                    \
  if (!bind_shared_symbol(library, symbol, l.table.member, l.problem)) { \
    close_shared_library(library);                                        \
    return l;                                                             \
  }
#define KVO_CHAFA_BIND_CHAFA(name) KVO_CHAFA_BIND("chafa_" #name, name)
#define KVO_CHAFA_BIND_GLIB(name) KVO_CHAFA_BIND("g_" #name, g_##name)
  KVO_CHAFA_FUNCTIONS(KVO_CHAFA_BIND_CHAFA)
  KVO_GLIB_FUNCTIONS(KVO_CHAFA_BIND_GLIB)
#undef KVO_CHAFA_BIND_GLIB
#undef KVO_CHAFA_BIND_CHAFA
#undef KVO_CHAFA_BIND
  l.ok = true;
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const ChafaLibrary* chafa_library() {
  const Loaded& l = loaded();
  return l.ok ? &l.table : nullptr;
}

const std::string& chafa_library_problem() { return loaded().problem; }

}  // namespace kvo

#endif
