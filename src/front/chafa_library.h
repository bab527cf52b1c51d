// libchafa, opened on first use (shared_library.h): the functions the
// terminal's graphics pictures call, as a table of pointers with the types
// of their declarations in chafa's headers. Only in a build with libchafa.
#pragma once

#ifdef KVO_HAVE_CHAFA

#include <chafa.h>

#include <string>

namespace kvo {

// chafa's functions, without their chafa_ prefix.
#define KVO_CHAFA_FUNCTIONS(X)                                                                           \
  X(canvas_config_new) X(canvas_config_unref) X(canvas_config_set_canvas_mode)                          \
  X(canvas_config_set_pixel_mode) X(canvas_config_set_dither_mode)                                       \
  X(canvas_config_set_preprocessing_enabled) X(canvas_config_set_geometry)                               \
  X(canvas_config_set_cell_geometry) X(canvas_config_set_symbol_map) X(canvas_config_set_color_extractor) \
  X(canvas_config_set_work_factor) X(canvas_new) X(canvas_unref) X(canvas_draw_all_pixels)               \
  X(canvas_print) X(canvas_get_colors_at) X(canvas_get_char_at) X(symbol_map_new) X(symbol_map_unref)   \
  X(symbol_map_add_by_tags) X(term_db_get_default) X(term_db_get_fallback_info) X(term_info_unref)

// GLib's, which chafa's results need (reached through chafa's own
// dependency), without their g_ prefix.
#define KVO_GLIB_FUNCTIONS(X) X(string_free)

struct ChafaLibrary {
#define KVO_CHAFA_POINTER(name) decltype(&::chafa_##name) name = nullptr;
  KVO_CHAFA_FUNCTIONS(KVO_CHAFA_POINTER)
#undef KVO_CHAFA_POINTER
#define KVO_GLIB_POINTER(name) decltype(&::g_##name) g_##name = nullptr;
  KVO_GLIB_FUNCTIONS(KVO_GLIB_POINTER)
#undef KVO_GLIB_POINTER
};

// The table, libchafa being opened on the first call; null when it cannot
// be, with the reason in chafa_library_problem().
const ChafaLibrary* chafa_library();
const std::string& chafa_library_problem();

}  // namespace kvo

#endif
