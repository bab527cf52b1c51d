/*
 * Opens SDL2 at run time and keeps its functions in a table that is filled once, on the first call
 * that needs it. A missing required function fails the whole table, while a missing optional one
 * leaves a null pointer that callers must test.
 */
#include "front/sdl_library.h"

#ifdef KVO_HAVE_SDL2

#include <atomic>

#include "front/shared_library.h"

#ifndef KVO_SDL2_SONAME
#define KVO_SDL2_SONAME "libSDL2-2.0.so.0"
#endif

namespace kvo {

namespace {

// Atomic, because sdl_library_open() reads it without passing through the static table's
// initialization.
std::atomic<bool> opened{false};

// The optional functions stay null in an older SDL.
bool bind_all(void* library, SdlLibrary& table, std::string& problem) {
#define KVO_SDL_BIND(name) &&bind_shared_symbol(library, "SDL_" #name, table.name, problem)
  if (!(true KVO_SDL_FUNCTIONS(KVO_SDL_BIND))) return false;
#undef KVO_SDL_BIND
  // Takes the messages about absent optional functions and is dropped, so that they do not appear
  // as the table's problem.
  std::string absent;
#define KVO_SDL_BIND_OPTIONAL(name) bind_shared_symbol(library, "SDL_" #name, table.name, absent);
  KVO_SDL_OPTIONAL_FUNCTIONS(KVO_SDL_BIND_OPTIONAL)
#undef KVO_SDL_BIND_OPTIONAL
  opened = true;
  return true;
}

const LibraryTable<SdlLibrary>& loaded() {
  static const auto table = open_library_table<SdlLibrary>(KVO_SDL2_SONAME, bind_all);
  return table;
}

}  // namespace

const SdlLibrary* sdl_library() { return loaded().ok ? &loaded().functions : nullptr; }

const std::string& sdl_library_problem() { return loaded().problem; }

bool sdl_library_open() { return opened; }

}  // namespace kvo

#endif
