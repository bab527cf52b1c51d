/*
 * Turns a band of frame rows into the escape sequence of an image protocol through libchafa. The
 * configuration and terminal description are made once per TerminalImage and reused, while each
 * encode call makes and releases its own canvas. Built without KVO_HAVE_CHAFA, the same members
 * exist but do nothing.
 */
#include "front/terminal_image.h"

#include <vector>

#include "front/chafa_library.h"

namespace kvo {

#ifdef KVO_HAVE_CHAFA

namespace {

// libchafa's functions; opened before a Chafa is made.
const ChafaLibrary& chafa() { return *chafa_library(); }

}  // namespace

struct TerminalImage::Chafa {
  ChafaCanvasConfig* config = nullptr;
  ChafaTermInfo* term = nullptr;
  std::vector<uint32_t> pixels;

  explicit Chafa(ChafaPixelMode mode) {
    config = chafa().canvas_config_new();
    chafa().canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa().canvas_config_set_pixel_mode(config, mode);
    chafa().canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa().canvas_config_set_preprocessing_enabled(config, FALSE);
    // The fallback description has every image protocol's sequences.
    term = chafa().term_db_get_fallback_info(chafa().term_db_get_default());
  }
  ~Chafa() {
    chafa().term_info_unref(term);
    chafa().canvas_config_unref(config);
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

// When the library cannot be opened chafa_ stays null, and available() reports that.
TerminalImage::TerminalImage(TerminalGraphics protocol)
    : chafa_(chafa_library() != nullptr ? std::make_unique<Chafa>(pixel_mode(protocol)) : nullptr) {}

// Call it only when available() is true, since chafa_ is dereferenced unchecked. An empty band or
// size, or a frame with fewer pixels than its dimensions claim, appends nothing.
void TerminalImage::encode(const Frame& frame, unsigned top, unsigned bottom, unsigned columns, unsigned rows,
                           unsigned cell_width, unsigned cell_height, std::string& out) {
  if (bottom > frame.height) bottom = frame.height;
  if (top >= bottom || frame.width == 0 || columns == 0 || rows == 0) return;
  if (frame.pixels.size() < size_t(frame.width) * frame.height) return;
  Chafa& c = *chafa_;
  const size_t first = size_t(top) * frame.width, count = size_t(bottom - top) * frame.width;
  c.pixels.resize(count);
  // Frame pixels are 0xRRGGBB, so the top byte is set to make them opaque: 0x123456 becomes
  // 0xFF123456, which a little-endian machine stores as 56 34 12 FF, the BGRA order named below.
  for (size_t i = 0; i < count; ++i) c.pixels[i] = frame.pixels[first + i] | 0xFF000000u;
  // The geometry must be in the configuration before the canvas is made from it.
  chafa().canvas_config_set_geometry(c.config, gint(columns), gint(rows));
  chafa().canvas_config_set_cell_geometry(c.config, gint(cell_width), gint(cell_height));
  ChafaCanvas* canvas = chafa().canvas_new(c.config);
  chafa().canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(c.pixels.data()),
                               frame.width, gint(bottom - top), gint(frame.width) * 4);
  GString* printed = chafa().canvas_print(canvas, c.term);
  out.append(printed->str, printed->len);
  // TRUE frees the text along with the GString, so it has to be copied to out first.
  chafa().g_string_free(printed, TRUE);
  chafa().canvas_unref(canvas);
}

#else

struct TerminalImage::Chafa {};

TerminalImage::TerminalImage(TerminalGraphics) {}

void TerminalImage::encode(const Frame&, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned, std::string&) {}

#endif

// Defined here because unique_ptr can only delete a Chafa where that type is complete.
TerminalImage::~TerminalImage() = default;

}  // namespace kvo
