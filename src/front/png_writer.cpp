// PNG: signature, IHDR, one zlib-compressed IDAT of filter-0 rows, IEND.
#include "front/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace kvo {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// A chunk: length, type, data, CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  put32(out, uint32_t(size));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + type_at, uInt(size + 4));
  put32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> encode_png(const uint32_t* pixels, unsigned width, unsigned height,
                                unsigned scale_x, unsigned scale_y) {
  if (pixels == nullptr || width == 0 || height == 0 || scale_x == 0 || scale_y == 0) return {};
  const size_t out_width = size_t(width) * scale_x;
  const size_t out_height = size_t(height) * scale_y;
  const size_t row_bytes = 1 + out_width * 3;
  std::vector<uint8_t> raw(row_bytes * out_height);
  for (size_t y = 0; y < out_height; ++y) {
    uint8_t* row = &raw[y * row_bytes];
    *row++ = 0;  // filter type None
    const uint32_t* src = pixels + (y / scale_y) * width;
    for (size_t x = 0; x < out_width; ++x) {
      const uint32_t p = src[x / scale_x];
      *row++ = uint8_t(p >> 16);
      *row++ = uint8_t(p >> 8);
      *row++ = uint8_t(p);
    }
  }
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    return {};
  }
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  uint8_t header[13];
  const uint32_t w = uint32_t(out_width), h = uint32_t(out_height);
  for (unsigned i = 0; i < 4; ++i) {
    header[i] = uint8_t(w >> (24 - 8 * i));
    header[4 + i] = uint8_t(h >> (24 - 8 * i));
  }
  header[8] = 8;   // bit depth
  header[9] = 2;   // colour type: RGB
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering
  header[12] = 0;  // no interlace
  put_chunk(out, "IHDR", header, sizeof header);
  put_chunk(out, "IDAT", packed.data(), packed_size);
  put_chunk(out, "IEND", nullptr, 0);
  return out;
}

bool write_png(const std::string& path, const Frame& frame) {
  if (frame.pixels.size() < size_t(frame.width) * frame.height) return false;
  std::vector<uint8_t> png =
      encode_png(frame.pixels.data(), frame.width, frame.height, frame.scale_x, frame.scale_y);
  if (png.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size()) return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace kvo
