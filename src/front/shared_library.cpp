#include "front/shared_library.h"

#include <dlfcn.h>

namespace kvo {

namespace {

std::string last_error(const char* fallback) {
  const char* error = dlerror();
  return error != nullptr ? error : fallback;
}

}  // namespace

void* open_shared_library(const char* soname, std::string& problem) {
  // Everything bound now, so that a broken library fails here and not in
  // the middle of a run; kept local so its names shadow nothing.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) problem = last_error(soname);
  return library;
}

void close_shared_library(void* library) {
  if (library != nullptr) dlclose(library);
}

void* find_shared_symbol(void* library, const char* name, std::string& problem) {
  dlerror();
  void* address = dlsym(library, name);
  if (address == nullptr) problem = last_error(name);
  return address;
}

}  // namespace kvo
