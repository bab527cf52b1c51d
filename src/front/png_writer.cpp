// PNG files through libpng's simplified API: 8-bit RGB, no interlace.
// libpng is opened on the first picture (png_library.h).
#include "front/png_writer.h"

#include <cstdio>
#include <memory>

#include "front/png_library.h"

namespace kvo {

bool png_supported() {
#ifdef KVO_HAVE_LIBPNG
  return png_library() != nullptr;
#else
  return false;
#endif
}

std::string png_problem() {
#ifdef KVO_HAVE_LIBPNG
  return png_library() != nullptr ? std::string() : "cannot open libpng (" + png_library_problem() + ")";
#else
  return "this kvobasic was built without libpng";
#endif
}

std::vector<uint8_t> encode_png(const uint32_t* pixels, unsigned width, unsigned height,
                                unsigned scale_x, unsigned scale_y) {
#ifdef KVO_HAVE_LIBPNG
  const PngLibrary* png_lib = png_library();
  if (png_lib == nullptr) return {};
  if (pixels == nullptr || width == 0 || height == 0 || scale_x == 0 || scale_y == 0) return {};
  // Widened to size_t before the multiplication, so that the product is not formed in unsigned.
  const size_t out_width = size_t(width) * scale_x;
  const size_t out_height = size_t(height) * scale_y;
  const size_t row_bytes = out_width * 3;
  std::vector<uint8_t> rgb(row_bytes * out_height);
  for (size_t y = 0; y < out_height; ++y) {
    uint8_t* row = &rgb[y * row_bytes];
    // Integer division repeats the rows: with scale_y 2, output rows 0 and 1 read source row 0,
    // rows 2 and 3 source row 1. Columns repeat the same way through x / scale_x.
    const uint32_t* src = pixels + (y / scale_y) * width;
    for (size_t x = 0; x < out_width; ++x) {
      const uint32_t p = src[x / scale_x];
      *row++ = uint8_t(p >> 16);
      *row++ = uint8_t(p >> 8);
      *row++ = uint8_t(p);
    }
  }
  // Zeroed first, since libpng wants the fields not set below to be clear.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(out_width);
  image.height = png_uint_32(out_height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_lib->image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), png_int_32(row_bytes), nullptr)) return {};
  std::vector<uint8_t> png(size);
  if (!png_lib->image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), png_int_32(row_bytes), nullptr)) {
    return {};
  }
  // The writing call stores the byte count it produced in size, so the vector is cut to match.
  png.resize(size);
  return png;
#else
  (void)pixels, (void)width, (void)height, (void)scale_x, (void)scale_y;
  return {};
#endif
}

bool write_png(const std::string& path, const Frame& frame) {
  // encode_png() gets a bare pointer and cannot check its length, so a short frame is refused
  // here: 320 x 200 needs 64000 pixels.
  if (frame.pixels.size() < size_t(frame.width) * frame.height) return false;
  std::vector<uint8_t> png =
      encode_png(frame.pixels.data(), frame.width, frame.height, frame.scale_x, frame.scale_y);
  // Tested before the file is opened, so that a failed encoding does not truncate a file already
  // at path.
  if (png.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size()) return false;
  // release() gives up ownership, so the file is closed once. Closing flushes what stdio still
  // buffers, so a full disk may show only in this result.
  return std::fclose(file.release()) == 0;
}

}  // namespace kvo
