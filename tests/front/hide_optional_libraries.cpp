// Preloaded into kvobasic (LD_PRELOAD) by missing_libraries.sh: dlopen
// fails for the optional libraries, as on a machine without them, and
// opens everything else as usual.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  static constexpr const char* kHidden[] = {"libSDL2", "libchafa", "libpng"};
  if (file != nullptr)
    for (const char* hidden : kHidden)
      if (std::strstr(file, hidden) != nullptr) return nullptr;
  using Open = void* (*)(const char*, int);
  static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  return next != nullptr ? next(file, mode) : nullptr;
}
