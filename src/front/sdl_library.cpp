#include "front/sdl_library.h"

#ifdef KVO_HAVE_SDL2

#include <atomic>

#include "front/shared_library.h"

#ifndef KVO_SDL2_SONAME
#define KVO_SDL2_SONAME "libSDL2-2.0.so.0"
#endif

namespace kvo {

namespace {

struct Loaded {
  SdlLibrary table;
  bool ok = false;
  std::string problem;
};

std::atomic<bool> opened{false};

Loaded load() {
  Loaded l;
  void* library = open_shared_library(KVO_SDL2_SONAME, l.problem);
  if (library == nullptr) return l;
#define KVO_SDL_BIND(name)                                                       \
  if (!bind_shared_symbol(library, "SDL_" #name, l.table.name, l.problem)) {  \
    close_shared_library(library);                                               \
    return l;                                                                    \
  }
  KVO_SDL_FUNCTIONS(KVO_SDL_BIND)
#undef KVO_SDL_BIND
  std::string absent;
#define KVO_SDL_BIND_OPTIONAL(name) bind_shared_symbol(library, "SDL_" #name, l.table.name, absent);
  KVO_SDL_OPTIONAL_FUNCTIONS(KVO_SDL_BIND_OPTIONAL)
#undef KVO_SDL_BIND_OPTIONAL
  l.ok = true;
  opened = true;
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const SdlLibrary* sdl_library() {
  const Loaded& l = loaded();
  return l.ok ? &l.table : nullptr;
}

const std::string& sdl_library_problem() { return loaded().problem; }

bool sdl_library_open() { return opened; }

}  // namespace kvo

#endif
