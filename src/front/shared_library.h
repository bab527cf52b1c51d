// Optional libraries opened at run time, on first use, instead of being
// linked: the dynamic linker then maps them (and all they pull in) only in
// a run that needs them. A library opened stays open to the end of the run.
#pragma once

#include <string>

namespace kvo {

// Opens the library by its run-time name, searched the dynamic linker's
// usual way. Null with the reason in `problem` when it cannot be opened.
void* open_shared_library(const char* soname, std::string& problem);

// Unmaps a library whose functions could not all be found.
void close_shared_library(void* library);

// The address of `name` in the library or the libraries it depends on;
// null with the reason in `problem`.
void* find_shared_symbol(void* library, const char* name, std::string& problem);

// Sets a table's function pointer; false when the library lacks it.
template <class Function>
bool bind_shared_symbol(void* library, const char* name, Function& function, std::string& problem) {
  function = reinterpret_cast<Function>(find_shared_symbol(library, name, problem));
  return function != nullptr;
}

// A table of a library's functions, filled once.
template <class Table>
struct LibraryTable {
  Table functions;
  bool ok = false;       // the library opened and has every function
  std::string problem;   // why not
};

// Opens the library and fills its table with bind_all(library, table,
// problem), which is false when a function is missing; the library is
// closed again then.
template <class Table, class BindAll>
LibraryTable<Table> open_library_table(const char* soname, BindAll bind_all) {
  LibraryTable<Table> t;
  void* library = open_shared_library(soname, t.problem);
  if (library == nullptr) return t;
  t.ok = bind_all(library, t.functions, t.problem);
  if (!t.ok) close_shared_library(library);
  return t;
}

}  // namespace kvo
