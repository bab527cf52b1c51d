// The PNG writer: a valid file whose pixels decode back to the frame.
#include "front/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/address_space.h"
#include "pc/video/render.h"

namespace kvo {
namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

struct Decoded {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// A small decoder for what the writer produces: checks the signature, each
// chunk's CRC, IHDR, and inflates the IDAT data.
Decoded decode(const std::vector<uint8_t>& png) {
  Decoded d;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
  std::vector<uint8_t> idat;
  size_t at = 8;
  bool ended = false;
  while (at + 12 <= png.size() && !ended) {
    const uint32_t length = be32(&png[at]);
    const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
    const uint8_t* data = &png[at + 8];
    EXPECT_LE(at + 12 + length, png.size());
    uint32_t crc = uint32_t(crc32(crc32(0, Z_NULL, 0), &png[at + 4], length + 4));
    EXPECT_EQ(crc, be32(data + length)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      d.width = be32(data);
      d.height = be32(data + 4);
      EXPECT_EQ(data[8], 8);   // bit depth
      EXPECT_EQ(data[9], 2);   // RGB
      EXPECT_EQ(data[12], 0);  // no interlace
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(at, png.size());
  const size_t row = 1 + size_t(d.width) * 3;
  std::vector<uint8_t> raw(row * d.height);
  uLongf raw_size = uLongf(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &raw_size, idat.data(), uLong(idat.size())), Z_OK);
  EXPECT_EQ(raw_size, raw.size());
  for (uint32_t y = 0; y < d.height; ++y) {
    EXPECT_EQ(raw[y * row], 0);  // filter None
    for (uint32_t x = 0; x < d.width; ++x) {
      const uint8_t* p = &raw[y * row + 1 + x * 3];
      d.pixels.push_back(uint32_t(p[0]) << 16 | p[1] << 8 | p[2]);
    }
  }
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
  std::remove(path.c_str());
  Decoded d = decode(bytes);
  ASSERT_EQ(d.width, 640u);  // 320 x 200 shown twice the size
  ASSERT_EQ(d.height, 400u);
  EXPECT_EQ(d.pixels[14 * 640 + 10], frame.at(5, 7));
  EXPECT_EQ(d.pixels[15 * 640 + 11], frame.at(5, 7));
  EXPECT_NE(frame.at(5, 7), frame.at(0, 0));
}

}  // namespace
}  // namespace kvo
