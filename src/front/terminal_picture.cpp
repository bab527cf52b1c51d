#include "front/terminal_picture.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "front/chafa_library.h"

namespace kvo {

namespace {

constexpr char32_t kUpperHalfBlock = U'\u2580';

// Colours counted over a block of pixels (a handful at most in these modes).
class Tally {
 public:
  void add(uint32_t rgb) {
    for (unsigned i = 0; i < used_; ++i) {
      if (colours_[i] == rgb) {
        ++counts_[i];
        return;
      }
    }
    if (used_ < colours_.size()) {
      colours_[used_] = rgb;
      counts_[used_++] = 1;
    }
  }
  // The most frequent colour other than `except`, and its count.
  std::pair<uint32_t, unsigned> top(uint32_t except) const {
    std::pair<uint32_t, unsigned> best{except, 0};
    for (unsigned i = 0; i < used_; ++i)
      if (colours_[i] != except && counts_[i] > best.second) best = {colours_[i], counts_[i]};
    return best;
  }

 private:
  std::array<uint32_t, 16> colours_{};
  std::array<unsigned, 16> counts_{};
  unsigned used_ = 0;
};

Tally tally(const Frame& f, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
  Tally t;
  for (unsigned y = y0; y < y1 && y < f.height; ++y)
    for (unsigned x = x0; x < x1 && x < f.width; ++x) t.add(f.at(x, y));
  return t;
}

// A half cell takes the colour drawn over the cell's main colour when at
// least an eighth of it is drawn: thin lines stay visible, stray pixels do
// not smear the picture.
uint32_t half_colour(const Frame& f, unsigned x0, unsigned y0, unsigned x1, unsigned y1, uint32_t main) {
  const auto [ink, count] = tally(f, x0, y0, x1, y1).top(main);
  const unsigned area = (x1 - x0) * (y1 - y0);
  return count * 8 >= area && count > 0 ? ink : main;
}

[[maybe_unused]] uint32_t nearest(uint32_t rgb, const SymbolPicture::Palette& palette) {
  uint32_t best = palette[0];
  long best_distance = -1;
  for (uint32_t c : palette) {
    const long dr = long(c >> 16 & 0xFF) - long(rgb >> 16 & 0xFF);
    const long dg = long(c >> 8 & 0xFF) - long(rgb >> 8 & 0xFF);
    const long db = long(c & 0xFF) - long(rgb & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

// The cell as two halves, each in the colour drawn over the cell's main
// colour when that covers an eighth of the half.
DrawCell half_block(const Frame& f, unsigned col, unsigned row, const CellGrid& out) {
  const unsigned y0 = row * f.height / out.rows, y1 = (row + 1) * f.height / out.rows;
  const unsigned ym = (y0 + y1 + 1) / 2;
  const unsigned x0 = col * f.width / out.columns, x1 = (col + 1) * f.width / out.columns;
  const uint32_t main = tally(f, x0, y0, x1, y1).top(kDefaultColour).first;
  const uint32_t top = half_colour(f, x0, y0, x1, ym, main);
  const uint32_t bottom = half_colour(f, x0, ym, x1, y1, main);
  return top == bottom ? DrawCell{U' ', top, top, 0} : DrawCell{kUpperHalfBlock, top, bottom, 0};
}

void draw_half_blocks(const Frame& f, CellGrid& out) {
  for (unsigned row = 0; row < out.rows; ++row)
    for (unsigned col = 0; col < out.columns; ++col) out.at(col, row) = half_block(f, col, row, out);
}

[[maybe_unused]] bool shows_one_colour(const DrawCell& c) {
  return c.fg == c.bg || c.glyph == U' ' || c.glyph == U'\u2588';
}

}  // namespace

#ifdef KVO_HAVE_CHAFA

// libchafa's functions; opened before a Chafa is made.
const ChafaLibrary& chafa() { return *chafa_library(); }

// The canvas is kept while the grid keeps its size; the pixels are copied
// into an opaque buffer because the frame's top byte is no alpha.
struct SymbolPicture::Chafa {
  static constexpr unsigned kChafaCell = 8;
  ChafaSymbolMap* symbols = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  unsigned columns = 0;
  unsigned rows = 0;
  std::vector<uint32_t> pixels;

  Chafa() {
    symbols = chafa().symbol_map_new();
    // Blocks, quadrants and sextants for areas; box-drawing and diagonal
    // lines so that one-pixel lines stay visible.
    chafa().symbol_map_add_by_tags(symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                          CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_HALF |
                                                          CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_SEXTANT |
                                                          CHAFA_SYMBOL_TAG_BORDER | CHAFA_SYMBOL_TAG_DIAGONAL));
    config = chafa().canvas_config_new();
    chafa().canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa().canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa().canvas_config_set_symbol_map(config, symbols);
    chafa().canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa().canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
    chafa().canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa().canvas_config_set_work_factor(config, 0.5f);
  }
  ~Chafa() {
    if (canvas != nullptr) chafa().canvas_unref(canvas);
    chafa().canvas_config_unref(config);
    chafa().symbol_map_unref(symbols);
  }
  Chafa(const Chafa&) = delete;
  Chafa& operator=(const Chafa&) = delete;

  // chafa works on 8 x 8 pixels per cell. The frame is brought to that
  // size here, without the blending of a smooth scale: a target pixel
  // takes its block's first pixel, or a pixel that differs from it, so that
  // one-pixel lines survive the reduction of 14- and 16-row cells.
  void resample(const Frame& f) {
    const unsigned width = columns * kChafaCell, height = rows * kChafaCell;
    pixels.resize(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y) {
      const unsigned sy0 = y * f.height / height, sy1 = std::max(sy0 + 1, (y + 1) * f.height / height);
      for (unsigned x = 0; x < width; ++x) {
        const unsigned sx0 = x * f.width / width, sx1 = std::max(sx0 + 1, (x + 1) * f.width / width);
        uint32_t c = f.at(sx0, sy0);
        for (unsigned sy = sy0; sy < sy1 && sy < f.height; ++sy)
          for (unsigned sx = sx0; sx < sx1 && sx < f.width; ++sx)
            if (f.at(sx, sy) != f.at(sx0, sy0)) c = f.at(sx, sy);
        pixels[size_t(y) * width + x] = c | 0xFF000000u;
      }
    }
  }

  void draw(const Frame& f, const Palette& palette, CellGrid& out) {
    if (canvas == nullptr || columns != out.columns || rows != out.rows) {
      if (canvas != nullptr) chafa().canvas_unref(canvas);
      columns = out.columns;
      rows = out.rows;
      chafa().canvas_config_set_geometry(config, gint(columns), gint(rows));
      canvas = chafa().canvas_new(config);
    }
    resample(f);
    const gint width = gint(columns * kChafaCell), height = gint(rows * kChafaCell);
    chafa().canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED, reinterpret_cast<const guint8*>(pixels.data()),
                                 width, height, width * 4);
    for (unsigned y = 0; y < rows; ++y) {
      for (unsigned x = 0; x < columns; ++x) {
        gint fg = 0, bg = 0;
        chafa().canvas_get_colors_at(canvas, gint(x), gint(y), &fg, &bg);
        const char32_t c = chafa().canvas_get_char_at(canvas, gint(x), gint(y));
        DrawCell cell{c == 0 ? U' ' : c, nearest(uint32_t(fg) & 0xFFFFFF, palette),
                      nearest(uint32_t(bg) & 0xFFFFFF, palette), 0};
        // chafa counts a thin line as noise and drops it; half blocks keep it.
        if (shows_one_colour(cell)) {
          const DrawCell halves = half_block(f, x, y, out);
          if (halves.fg != halves.bg) cell = halves;
        }
        out.at(x, y) = cell;
      }
    }
  }
};

// libchafa is opened for the first picture, so that a run in text modes
// only never maps it.
bool SymbolPicture::use_chafa() {
  if (!chafa_tried_) {
    chafa_tried_ = true;
    if (chafa_library() != nullptr) chafa_ = std::make_unique<Chafa>();
  }
  return chafa_ != nullptr;
}

#else

struct SymbolPicture::Chafa {
  void draw(const Frame&, const Palette&, CellGrid&) {}
};

bool SymbolPicture::use_chafa() { return false; }

#endif

SymbolPicture::SymbolPicture() = default;
SymbolPicture::~SymbolPicture() = default;

void SymbolPicture::draw(const Frame& frame, const Palette& palette, CellGrid& out) {
  if (frame.width == 0 || frame.height == 0 || out.columns == 0 || out.rows == 0) return;
  if (frame.pixels.size() < size_t(frame.width) * frame.height) return;
  if (use_chafa()) {
    chafa_->draw(frame, palette, out);
  } else {
    draw_half_blocks(frame, out);
  }
}

}  // namespace kvo
