#include "os/escape.h"

#include "core/errors.h"

namespace kvo {

namespace {
constexpr uint16_t kEscapePollTail = 0x031A;
constexpr uint32_t kBiosDataSegmentBase = 0x400;
constexpr uint32_t kTypeAheadTail = 0x41C;
}  // namespace

void statement_poll(Interpreter& in) {
  in.pc.keyboard.poll();
  uint8_t count = uint8_t(in.ws.poll_counter() - 1);
  if (count == 0) {
    count = ws::kInitialPollCounter;
    escape_poll(in);
  }
  in.ws.set_poll_counter(count);
  escape_check(in);
}

void escape_poll(Interpreter& in) {
  AddressSpace& pc = in.pc.memory;
  uint16_t tail = pc.read16(kTypeAheadTail);
  uint16_t seen = in.mem.word(kEscapePollTail);
  if (tail == seen) return;
  uint8_t first = pc.read8(kBiosDataSegmentBase + seen);
  in.mem.set_word(kEscapePollTail, tail);
  uint8_t flags = in.ws.status_flags();
  if (first == 27 && !(flags & status::kEscapeDisabled)) in.ws.set_status_flags(flags | status::kEscapePending);
}

void escape_check(Interpreter& in) {
  if (in.ws.status_flags() & status::kEscapePending) escape_acknowledge(in);
}

void escape_acknowledge(Interpreter& in) {
  in.ws.set_status_flags(in.ws.status_flags() & ~status::kEscapePending);
  signal_error(err::kEscape);
}

}  // namespace kvo
