#include "front/terminal_image.h"

#include <vector>

#ifdef KVO_HAVE_CHAFA
#include <chafa.h>
#endif

namespace kvo {

#ifdef KVO_HAVE_CHAFA

struct TerminalImage::Chafa {
  ChafaCanvasConfig* config = nullptr;
  ChafaTermInfo* term = nullptr;
  std::vector<uint32_t> pixels;

  explicit Chafa(ChafaPixelMode mode) {
    config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, mode);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    // The fallback description has every image protocol's sequences.
    term = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  }
  ~Chafa() {
    chafa_term_info_unref(term);
    chafa_canvas_config_unref(config);
  }
  Chafa(const Chafa&) = delete;
  Chafa& operator=(const Chafa&) = delete;
};

namespace {

ChafaPixelMode pixel_mode(TerminalGraphics protocol) {
  switch (protocol) {
    case TerminalGraphics::kKitty: return CHAFA_PIXEL_MODE_KITTY;
    case TerminalGraphics::kIterm2: return CHAFA_PIXEL_MODE_ITERM2;
    default: return CHAFA_PIXEL_MODE_SIXELS;
  }
}

}  // namespace

TerminalImage::TerminalImage(TerminalGraphics protocol) : chafa_(std::make_unique<Chafa>(pixel_mode(protocol))) {}

void TerminalImage::encode(const Frame& frame, unsigned top, unsigned bottom, unsigned columns, unsigned rows,
                           unsigned cell_width, unsigned cell_height, std::string& out) {
  if (bottom > frame.height) bottom = frame.height;
  if (top >= bottom || frame.width == 0 || columns == 0 || rows == 0) return;
  if (frame.pixels.size() < size_t(frame.width) * frame.height) return;
  Chafa& c = *chafa_;
  const size_t first = size_t(top) * frame.width, count = size_t(bottom - top) * frame.width;
  c.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) c.pixels[i] = frame.pixels[first + i] | 0xFF000000u;
  chafa_canvas_config_set_geometry(c.config, gint(columns), gint(rows));
  chafa_canvas_config_set_cell_geometry(c.config, gint(cell_width), gint(cell_height));
  ChafaCanvas* canvas = chafa_canvas_new(c.config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(c.pixels.data()),
                               frame.width, gint(bottom - top), gint(frame.width) * 4);
  GString* printed = chafa_canvas_print(canvas, c.term);
  out.append(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
}

#else

struct TerminalImage::Chafa {};

TerminalImage::TerminalImage(TerminalGraphics) {}

void TerminalImage::encode(const Frame&, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, std::string&) {}

#endif

TerminalImage::~TerminalImage() = default;

}  // namespace kvo
