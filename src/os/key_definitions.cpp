#include "os/key_definitions.h"

#include "core/program_store.h"
#include "os/file_name.h"
#include "os/key_workspace.h"

namespace kvo {

namespace {

// Where the record after key n starts (key 23's end for n = 23), walking
// from &0400; 0 when a record on the way does not fit in the area.
uint32_t record_after(const Interpreter& in, int n) {
  uint32_t at = ws::kKeyDefinitions;
  for (int k = 0; k <= n; ++k) {
    if (at >= ws::kKeyDefinitionsEnd) return 0;
    at += 1 + in.mem.byte(uint16_t(at));
  }
  return at <= ws::kKeyDefinitionsEnd ? at : 0;
}

bool area_consistent(const Interpreter& in) { return record_after(in, kKeyCount - 1) != 0; }

}  // namespace

uint16_t key_record(const Interpreter& in, int n) {
  if (n < 0 || n >= kKeyCount || !area_consistent(in)) return 0;
  return n == 0 ? ws::kKeyDefinitions : uint16_t(record_after(in, n - 1));
}

bool define_key(Interpreter& in, int n, uint16_t text) {
  BasicMemory& mem = in.mem;
  if (!area_consistent(in)) mem.fill(ws::kKeyDefinitions, kKeyCount, 0);
  const uint16_t record = key_record(in, n);
  const uint16_t tail_start = uint16_t(record_after(in, n));
  const uint16_t tail_length = uint16_t(record_after(in, kKeyCount - 1) - tail_start);

  // The keys after n wait at the top of the area while the text is copied.
  const uint16_t parked = uint16_t(ws::kKeyDefinitionsEnd - tail_length);
  mem.copy(parked, tail_start, tail_length);
  const uint16_t first = uint16_t(record + 1);
  const int room = parked - first;

  const bool quoted = mem.byte(text) == '"';
  const uint8_t end = quoted ? '"' : kCR;
  if (quoted) ++text;
  int length = 0;
  uint8_t stop;
  for (;;) {
    stop = mem.byte(text);
    if (stop == end || stop == kCR || length == room) break;
    const BarEscaped c = read_bar_escaped(mem, text);
    mem.set_byte(uint16_t(first + length++), c.value);
    text = c.next;
  }
  mem.set_byte(record, uint8_t(length));
  mem.copy(uint16_t(first + length), parked, tail_length);
  return stop == end;
}

}  // namespace kvo
