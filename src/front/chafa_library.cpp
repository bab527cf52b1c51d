/*
 * Binds chafa and GLib functions into one table on first use; both accessors read that single
 * result, so a failed load is remembered and not retried.
 */
#include "front/chafa_library.h"

#ifdef KVO_HAVE_CHAFA

#include "front/shared_library.h"

#ifndef KVO_CHAFA_SONAME
#define KVO_CHAFA_SONAME "libchafa.so.0"
#endif

namespace kvo {

namespace {

// GLib's functions come from chafa's own dependency.
bool bind_all(void* library, ChafaLibrary& table, std::string& problem) {
#define KVO_CHAFA_BIND(name) &&bind_shared_symbol(library, "chafa_" #name, table.name, problem)
#define KVO_GLIB_BIND(name) &&bind_shared_symbol(library, "g_" #name, table.g_##name, problem)
  // Each macro expands to a leading &&, giving true && bind(...) && bind(...), so binding stops at
  // the first symbol that fails.
  return true KVO_CHAFA_FUNCTIONS(KVO_CHAFA_BIND) KVO_GLIB_FUNCTIONS(KVO_GLIB_BIND);
#undef KVO_GLIB_BIND
#undef KVO_CHAFA_BIND
}

const LibraryTable<ChafaLibrary>& loaded() {
  static const auto table = open_library_table<ChafaLibrary>(KVO_CHAFA_SONAME, bind_all);
  return table;
}

}  // namespace

const ChafaLibrary* chafa_library() { return loaded().ok ? &loaded().functions : nullptr; }

const std::string& chafa_library_problem() { return loaded().problem; }

}  // namespace kvo

#endif
