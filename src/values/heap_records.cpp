/*
 * Appends records to the heap's linked lists and has the write tracker watch the path a search
 * took through them.
 */
#include "values/heap_records.h"

#include "core/errors.h"
#include "exec/machine_stack.h"

namespace kvo {

void watch_records_before(const BasicMemory& mem, uint16_t head, uint16_t found) {
  WriteTracker& writes = mem.writes();
  writes.watch(head, 2);
  uint16_t link;
  walk_records(mem, head, link, [&](uint16_t record) {
    // A found of 0 matches no record, so a failed search watches every link it walked, the last
    // included.
    if (record == found) return true;
    writes.watch(record, kRecordNameOffset + record_name_length(mem, record) + 1);
    return false;
  });
}

uint32_t record_name_length(const BasicMemory& mem, uint16_t record) {
  const uint16_t name = uint16_t(record + kRecordNameOffset);
  // The cap ends the scan if memory holds no 0 byte.
  uint32_t length = 0;
  while (length < 0xFFFF && mem.byte(uint16_t(name + length)) != 0) ++length;
  return length;
}

uint16_t append_record(Interpreter& in, uint16_t link, uint16_t name, uint32_t name_length, uint32_t data_size,
                       uint16_t first_word) {
  BasicMemory& mem = in.mem;
  const uint16_t record = in.ws.heap_top();
  // Summed in 32 bits so that running past &FFFF shows instead of wrapping to a low address.
  const uint32_t record_end = uint32_t(record) + kRecordNameOffset + name_length + 1 + data_size;
  if (record_end > 0x10000) signal_error(err::kNoRoom);
  mem.set_word(link, record);
  mem.set_word(record, 0);
  mem.copy(uint16_t(record + kRecordNameOffset), name, name_length);
  const uint16_t data = uint16_t(record + kRecordNameOffset + name_length + 1);
  mem.set_byte(uint16_t(data - 1), 0);
  mem.fill(data, data_size, 0);
  if (first_word != 0) mem.set_word(data, first_word);
  in.ws.set_heap_top(uint16_t(record_end));
  // Comes after heap_top moves, so the check takes in the new record.
  check_stack_room(in);
  return data;
}

}  // namespace kvo
