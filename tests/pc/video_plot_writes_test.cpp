// The drawing code's direct pixel write in the bit-plane modes does what
// the same write through the ports and display memory does: planes and
// latches alike, whatever set/reset, its enable and the bit mask hold.
#include <gtest/gtest.h>

#include "pc/address_space.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Runs the same pixel write on two adapters prepared alike, once through or_then_xor_planes() and
// once as an OR pass and an exclusive-or pass through the ports, then compares them. The planes
// are compared at kOffset, and the latches through a copy that write mode 1 puts into the byte
// after it. The second test covers situations where the direct call declines by returning false.
constexpr uint16_t kOffset = 0x1234;

// Owns its memory as well as its adapter, so the two runs compared share nothing. memory is
// declared first because video is built from it.
struct Adapter {
  Adapter() { video.set_mode(0x0E); }
  void seq(uint8_t index, uint8_t v) {
    video.io_write(0x3C4, index);
    video.io_write(0x3C5, v);
  }
  void gc(uint8_t index, uint8_t v) {
    video.io_write(0x3CE, index);
    video.io_write(0x3CF, v);
  }
  uint8_t read(uint16_t offset) { return memory.read8(linear_address(0xA000, offset)); }
  void write(uint16_t offset, uint8_t v) { memory.write8(linear_address(0xA000, offset), v); }
  void set_planes(uint16_t offset, const uint8_t (&v)[4]) {
    for (unsigned p = 0; p < 4; ++p) {
      seq(2, uint8_t(1 << p));
      write(offset, v[p]);
    }
    seq(2, 0x0F);
  }

  AddressSpace memory;
  VideoAdapter video{memory};
};

struct Case {
  uint8_t mask, or_planes, xor_planes, enable, set_reset, bit_mask;
};

TEST(VideoPlotWrites, DirectPlaneWritesMatchPortWrites) {
  const Case cases[] = {
      {0x80, 0x0F, 0x00, 0, 0, 0xFF}, {0x10, 0x05, 0x0A, 0, 0, 0xFF}, {0x01, 0x00, 0x0F, 0, 0, 0xFF},
      {0xC3, 0x03, 0x06, 0x05, 0x0C, 0xFF}, {0x40, 0x0F, 0x0F, 0x0F, 0x0A, 0x3C}, {0xFF, 0x09, 0x00, 0, 0, 0x00},
  };
  const uint8_t start[4] = {0x55, 0xF0, 0x0F, 0xAA};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << int(c.mask) << " or " << int(c.or_planes) << " xor "
                                    << int(c.xor_planes) << " enable " << int(c.enable));
    Adapter direct, ports;
    for (Adapter* a : {&direct, &ports}) {
      // Goes before the register writes, because set/reset and the bit mask would alter these
      // starting bytes.
      a->set_planes(kOffset, start);
      a->gc(0, c.set_reset);
      a->gc(1, c.enable);
      a->gc(8, c.bit_mask);
    }
    ASSERT_TRUE(direct.video.or_then_xor_planes(kOffset, c.mask, c.or_planes, c.xor_planes));
    ports.seq(2, c.or_planes);
    ports.gc(3, 0x10);
    ports.read(kOffset);
    ports.write(kOffset, c.mask);
    ports.seq(2, c.xor_planes);
    ports.gc(3, 0x18);
    ports.read(kOffset);
    ports.write(kOffset, c.mask);
    // Write mode 1 shows the latches: they go into the next byte.
    for (Adapter* a : {&direct, &ports}) {
      a->gc(5, 1);
      // The port run ended with the map mask at xor_planes, and all four planes have to receive
      // their latches.
      a->seq(2, 0x0F);
      a->write(kOffset + 1, 0);
    }
    for (unsigned p = 0; p < 4; ++p) {
      EXPECT_EQ(direct.video.plane(p)[kOffset], ports.video.plane(p)[kOffset]) << "plane " << p;
      EXPECT_EQ(direct.video.plane(p)[kOffset + 1], ports.video.plane(p)[kOffset + 1]) << "latch " << p;
    }
  }
}

TEST(VideoPlotWrites, OtherWriteModesAndLayoutsAreLeftToThePorts) {
  Adapter a;
  // Write mode 2 alone is enough for a refusal, though the layout is still planar.
  a.gc(5, 2);
  EXPECT_FALSE(a.video.or_then_xor_planes(kOffset, 0x80, 0x0F, 0));
  a.video.set_mode(0x04);
  EXPECT_FALSE(a.video.or_then_xor_planes(kOffset, 0x80, 0x0F, 0));
}

}  // namespace
}  // namespace kvo
