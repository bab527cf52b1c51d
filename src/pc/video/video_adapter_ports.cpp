// The adapter's I/O ports.
//
// 3C0h attribute controller (index and data through one port, a flip-flop
// choosing which; reading the status register resets it to index), 3C1h its
// data read, 3C2h/3CCh miscellaneous output, 3C4h/3C5h sequencer, 3C6h PEL
// mask, 3C7h-3C9h DAC, 3CEh/3CFh graphics controller, 3B4h/3B5h or 3D4h/3D5h
// CRT controller and 3BAh or 3DAh status, by bit 0 of miscellaneous output.
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Status register: retrace comes and goes as it is polled, so a program that
// waits for the start or the end of a retrace always sees both.
constexpr uint32_t kStatusCycle = 16;
constexpr uint32_t kRetraceReads = 4;

}  // namespace

bool VideoAdapter::decodes_port(uint16_t port) {
  return port == 0x3B4 || port == 0x3B5 || port == 0x3BA || (port >= 0x3C0 && port <= 0x3CF) ||
         port == 0x3D4 || port == 0x3D5 || port == 0x3DA;
}

uint8_t VideoAdapter::io_read(uint16_t port) {
  const uint16_t crtc_base = (misc_output_ & 1) ? 0x3D4 : 0x3B4;
  if (port == crtc_base) return crtc_index_;
  if (port == crtc_base + 1) return crtc_index_ < kCrtcCount ? crtc_[crtc_index_] : 0xFF;
  if (port == crtc_base + 6) {
    attribute_flip_flop_ = false;
    uint32_t phase = status_reads_++ % kStatusCycle;
    bool retrace = phase >= kStatusCycle - kRetraceReads;
    return uint8_t((retrace ? 0x09 : 0x00) | (phase & 1));
  }
  switch (port) {
    case 0x3C0: return attribute_index_;
    case 0x3C1: return (attribute_index_ & 0x1F) < kAttrCount ? attribute_[attribute_index_ & 0x1F] : 0;
    case 0x3C2: return 0x10;  // input status 0: switch sense
    case 0x3C4: return sequencer_index_;
    case 0x3C5: return sequencer_index_ < sequencer_.size() ? sequencer_[sequencer_index_] : 0xFF;
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: {
      const DacColour& c = dac_[dac_read_index_];
      uint8_t v = dac_component_ == 0 ? c.red : dac_component_ == 1 ? c.green : c.blue;
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
      }
      return v;
    }
    case 0x3CC: return misc_output_;
    case 0x3CE: return graphics_index_;
    case 0x3CF: return graphics_index_ < graphics_.size() ? graphics_[graphics_index_] : 0xFF;
    default: return 0xFF;
  }
}

void VideoAdapter::io_write(uint16_t port, uint8_t value) {
  const uint16_t crtc_base = (misc_output_ & 1) ? 0x3D4 : 0x3B4;
  if (port == crtc_base) {
    crtc_index_ = value & 0x1F;
    return;
  }
  if (port == crtc_base + 1) {
    if (crtc_index_ < kCrtcCount) crtc_[crtc_index_] = value;
    return;
  }
  switch (port) {
    case 0x3C0:
      if (!attribute_flip_flop_) {
        attribute_index_ = value & 0x3F;
      } else if ((attribute_index_ & 0x1F) < kAttrCount) {
        attribute_[attribute_index_ & 0x1F] = value;
      }
      attribute_flip_flop_ = !attribute_flip_flop_;
      break;
    case 0x3C2: misc_output_ = value; break;
    case 0x3C4: sequencer_index_ = value & 0x07; break;
    case 0x3C5:
      if (sequencer_index_ < sequencer_.size()) sequencer_[sequencer_index_] = value;
      break;
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_component_ = 0;
      dac_reading_ = true;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_component_ = 0;
      dac_reading_ = false;
      break;
    case 0x3C9:
      dac_pending_[dac_component_] = value & 0x3F;
      if (++dac_component_ == 3) {
        dac_component_ = 0;
        dac_[dac_write_index_] = DacColour{dac_pending_[0], dac_pending_[1], dac_pending_[2]};
        ++dac_write_index_;
      }
      break;
    case 0x3CE: graphics_index_ = value & 0x0F; break;
    case 0x3CF:
      if (graphics_index_ < graphics_.size()) graphics_[graphics_index_] = value;
      break;
    default: break;
  }
}

}  // namespace kvo
