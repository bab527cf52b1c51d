// The PNG writer: a valid file whose pixels decode back to the frame.
#include "front/png_writer.h"

#include <gtest/gtest.h>
#ifdef KVO_HAVE_LIBPNG
#include <png.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/address_space.h"
#include "pc/video/render.h"

namespace kvo {
namespace {

#ifdef KVO_HAVE_LIBPNG

// Pixels run row by row from the top left as 0xRRGGBB, the layout encode_png takes, so the two can
// be compared directly.
struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// Reads the file back with libpng, which checks every chunk.
Decoded decode(const std::vector<uint8_t>& png) {
  Decoded d;
  png_image image{};
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return d;
  }
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, unsigned(PNG_FORMAT_FLAG_COLOR));
  // Asks libpng to convert to three bytes a pixel. It must come before PNG_IMAGE_SIZE, which works
  // out the buffer size from this format.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which lets the loop below walk the buffer
  // in threes.
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  d.width = image.width;
  d.height = image.height;
  // The bytes 12 34 56 become 0x123456. Writing i + 2 on the left avoids size() - 2, which would
  // wrap round for an empty buffer.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) d.pixels.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return d;
}

TEST(PngWriter, EncodesPixelsThatDecodeBack) {
  const uint32_t pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  Decoded d = decode(encode_png(pixels, 3, 2));
  EXPECT_EQ(d.width, 3u);
  EXPECT_EQ(d.height, 2u);
  EXPECT_EQ(d.pixels, std::vector<uint32_t>(pixels, pixels + 6));
}

TEST(PngWriter, ScalesByRepeatingPixels) {
  const uint32_t pixels[2] = {0xABCDEF, 0x010203};
  Decoded d = decode(encode_png(pixels, 2, 1, 2, 3));
  EXPECT_EQ(d.width, 4u);
  EXPECT_EQ(d.height, 3u);
  // Doubled in width, the first pixel fills columns 0 and 1 and the second 2 and 3. Columns 1 and
  // 2 are the two sides of that border, checked in all three rows.
  for (unsigned y = 0; y < 3; ++y) {
    EXPECT_EQ(d.pixels[y * 4 + 1], 0xABCDEFu);
    EXPECT_EQ(d.pixels[y * 4 + 2], 0x010203u);
  }
}

TEST(PngWriter, EmptyPictureGivesNothing) {
  EXPECT_TRUE(encode_png(nullptr, 0, 0).empty());
  Frame empty;
  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", empty));
}

TEST(PngWriter, WritesARenderedFrameToAFile) {
  AddressSpace memory;
  VideoAdapter video(memory);
  video.set_mode(0x04);
  video.write_pixel(0, 5, 7, 3);
  Frame frame;
  render_frame(video, frame);
  const std::string path = ::testing::TempDir() + "kvo_png_writer_test.png";
  ASSERT_TRUE(write_png(path, frame));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file is removed before anything is checked, so a failure below leaves none behind.
  std::remove(path.c_str());
  Decoded d = decode(bytes);
  ASSERT_EQ(d.width, 640u);  // 320 x 200 shown twice the size
  ASSERT_EQ(d.height, 400u);
  // Pixel (5, 7) covers columns 10 and 11 of rows 14 and 15. These two lines check opposite
  // corners of that block.
  EXPECT_EQ(d.pixels[14 * 640 + 10], frame.at(5, 7));
  EXPECT_EQ(d.pixels[15 * 640 + 11], frame.at(5, 7));
  // Without this, a frame in which the pixel was never drawn would pass as well.
  EXPECT_NE(frame.at(5, 7), frame.at(0, 0));
}

#else

TEST(PngWriter, BuildWithoutLibpngWritesNone) {
  const uint32_t pixel = 0xFFFFFF;
  EXPECT_FALSE(png_supported());
  EXPECT_TRUE(encode_png(&pixel, 1, 1).empty());
}

#endif

}  // namespace
}  // namespace kvo
