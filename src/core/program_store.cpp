#include "core/program_store.h"

#include "core/errors.h"
#include "values/print_char.h"

namespace kvo {

namespace {
constexpr int kStackMargin = 512;
}

void check_program(Interpreter& in) {
  BasicMemory& mem = in.mem;
  uint16_t p = in.ws.page();
  // At most 64 KiB of records: a walk that wraps round memory is damaged too.
  uint32_t walked = 0;
  while (mem.byte(p) != 0) {
    uint8_t length = mem.byte(p);
    p = uint16_t(p + length);
    walked += length;
    if (mem.byte(uint16_t(p - 1)) != kCR || walked > 0xFFFF) {
      print_string(in, "Bad program\r\n");
      new_program(in);
      throw PromptRestart{};
    }
  }
  in.ws.set_top(uint16_t(p + kEndMarkerSize));
}

namespace {

// The end marker's number rewritten as 65535, the variables cleared, and
// the program remembered as checked.
void finish_sealing(Interpreter& in) {
  in.mem.set_word(uint16_t(in.ws.top() - 2), 0xFFFF);
  clear_variables(in);
  in.caches.remember_program(in.mem.writes(), in.ws.page(), in.ws.top());
}

}  // namespace

void seal_program(Interpreter& in) {
  check_program(in);
  finish_sealing(in);
}

namespace {

LineSearch search_lines(const BasicMemory& mem, uint16_t page, uint16_t number) {
  uint16_t p = page;
  if (mem.byte(p) == 0) return {p, false};
  // The end marker's number 65535 stops the walk; a zero length byte does
  // too, in case the marker's number has been overwritten. Damaged memory
  // can lead the walk round in a circle: one trip round memory (each step
  // at least a byte) is the most it takes, then the line is not there.
  for (uint32_t n = 0; mem.byte(p) != 0 && line_number_at(mem, p) < number; ++n) {
    if (n == 0x10000) return {p, false};
    p = uint16_t(p + mem.byte(p));
  }
  // The end marker is not a line, whatever number it carries.
  return {p, mem.byte(p) != 0 && line_number_at(mem, p) == number};
}

// The search again, watching the bytes it read: PAGE, and the length and
// number of every line it passed and of the one it stopped at.
void remember_line(const Interpreter& in, uint16_t number, LineSearch at) {
  const BasicMemory& mem = in.mem;
  WriteTracker& writes = mem.writes();
  const uint32_t epoch = writes.epoch();
  writes.watch(ws::kPage, 2);
  uint16_t p = in.ws.page();
  for (uint32_t n = 0; n < 0x10000; ++n) {
    writes.watch(p, kLineHeaderSize);
    if (p == at.position) break;
    p = uint16_t(p + mem.byte(p));
  }
  in.caches.remember(LineCacheEntry{epoch, number, at.position, at.found});
}

}  // namespace

LineSearch find_line(const Interpreter& in, uint16_t number) {
  if (!in.caches.enabled()) return search_lines(in.mem, in.ws.page(), number);
  if (const LineCacheEntry* e = in.caches.line(in.mem.writes(), number)) return {e->position, e->found};
  const LineSearch at = search_lines(in.mem, in.ws.page(), number);
  remember_line(in, number, at);
  return at;
}

uint16_t find_token_line(const Interpreter& in, uint8_t token, uint16_t line) {
  const BasicMemory& mem = in.mem;
  // A program never runs past the end of memory: damaged length bytes that
  // would lead the walk round it end the walk instead.
  for (uint32_t p = line; p < 0x10000 && mem.byte(uint16_t(p)) != 0; p += mem.byte(uint16_t(p)))
    if (mem.byte(uint16_t(p + kLineTextOffset)) == token) return uint16_t(p + kLineTextOffset + 1);
  return 0;
}

void delete_line(Interpreter& in, uint16_t line) {
  uint16_t next = uint16_t(line + in.mem.byte(line));
  uint16_t top = in.ws.top();
  uint16_t count = uint16_t(top - next);
  in.mem.copy(line, next, count);
  in.ws.set_top(uint16_t(line + count));
}

void new_program(Interpreter& in) {
  uint16_t page = in.ws.page();
  in.mem.set_byte(page, 0);
  in.ws.set_top(uint16_t(page + kEndMarkerSize));
  clear_variables(in);
}

void clear_variables(Interpreter& in) {
  uint16_t top = in.ws.top();
  in.ws.set_lomem(top);
  in.ws.set_heap_top(top);
  in.mem.fill(ws::kVariableLists, ws::kPage - ws::kVariableLists, 0);
}

uint16_t line_of_position(const Interpreter& in, uint16_t p) {
  const BasicMemory& mem = in.mem;
  uint16_t page = in.ws.page();
  if (p <= page) return 0;
  uint32_t line = page;
  while (line < 0x10000 && mem.byte(uint16_t(line)) != 0) {
    uint32_t end = line + mem.byte(uint16_t(line));
    if (end >= p) return line_number_at(mem, uint16_t(line));
    line = end;
  }
  return 0;
}

// Storing a line walks the program at most once (to find the place): the
// check before is skipped while nothing has written into the program since
// it was last checked, and the check after is not needed, since the records
// on either side of the new one are the checked ones.
void store_line(Interpreter& in, uint16_t number, uint16_t text, int text_length) {
  if (!in.caches.program_unchanged(in.mem.writes(), in.ws.page(), in.ws.top())) check_program(in);
  LineSearch at = search_lines(in.mem, in.ws.page(), number);
  // The room check comes first and counts the line being replaced as freed,
  // so a replacement that does not fit leaves the old line in place.
  int length = text_length + kLineHeaderSize + 1;
  if (text_length != 0) {
    const uint32_t freed = at.found ? in.mem.byte(at.position) : 0;
    if (in.ws.top() - freed + length + kStackMargin >= in.sp) signal_error(err::kNoRoom);
  }
  if (at.found) delete_line(in, at.position);
  if (text_length == 0) return;

  uint32_t old_top = in.ws.top();

  BasicMemory& mem = in.mem;
  uint16_t p = at.position;
  mem.copy(uint16_t(p + length), p, old_top - p);
  mem.set_byte(p, uint8_t(length));
  mem.set_word(uint16_t(p + kLineNumberOffset), number);
  mem.copy(uint16_t(p + kLineTextOffset), text, uint32_t(text_length));
  mem.set_byte(uint16_t(p + length - 1), kCR);
  in.ws.set_top(uint16_t(old_top + length));
  finish_sealing(in);
}

}  // namespace kvo
