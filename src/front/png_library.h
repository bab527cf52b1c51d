// libpng, opened on first use (shared_library.h): the one function --png
// calls, with the type of its declaration in png.h. Only in a build with
// libpng.
#pragma once

#ifdef KVO_HAVE_LIBPNG

#include <png.h>

#include <string>

namespace kvo {

// libpng's functions, without their png_ prefix.
#define KVO_PNG_FUNCTIONS(X) X(image_write_to_memory)

struct PngLibrary {
#define KVO_PNG_POINTER(name) decltype(&::png_##name) name = nullptr;
  KVO_PNG_FUNCTIONS(KVO_PNG_POINTER)
#undef KVO_PNG_POINTER
};

// The table, libpng being opened on the first call; null when it cannot
// be, with the reason in png_library_problem().
const PngLibrary* png_library();
const std::string& png_library_problem();

}  // namespace kvo

#endif
