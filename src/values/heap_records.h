// The heap's linked records: VariableRecords (54 lists by first character)
// and the PROC and FN definition records (two lists). Every record starts
// with a link word (the next record, 0 ending the list), then a name, a 0
// byte, and the record's data. Walking a list, creating a record and the
// scan that finds where a name in the text ends are written here once.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "core/text_scan.h"

namespace kvo {

constexpr uint16_t kRecordNameOffset = 2;  // after the link word

// A poked link can chain records into a cycle; no list can hold more
// records than fit in 64 KiB at three bytes each (link and 0 byte), so a
// walk gives up there.
constexpr int kMaxRecordsPerList = 0x10000 / 3;

// Walks the list whose head word is at head. matches(record) is asked for
// each record in turn; returns the first record it accepts, or 0. link is
// left on the word that points at that record, or, when none matched, on
// the last link of the list (where a new record is linked in).
template <class Matches>
uint16_t walk_records(const BasicMemory& mem, uint16_t head, uint16_t& link, Matches&& matches) {
  link = head;
  for (int n = 0; n < kMaxRecordsPerList; ++n) {
    const uint16_t record = mem.word(link);
    if (record == 0) return 0;
    if (matches(record)) return record;
    link = record;
  }
  return 0;
}

// The length of a record's name (up to its 0 byte).
uint32_t record_name_length(const BasicMemory& mem, uint16_t record);

// For a cache of a search that found `found` in the list at head: watches
// the head word and the link and name (with its 0 byte) of every record
// the walk passed before it, the bytes whose change could make the same
// search end elsewhere.
void watch_records_before(const BasicMemory& mem, uint16_t head, uint16_t found);

// Links a new record in at link (at heap_top): link word 0, the
// name_length bytes at name, a 0 byte, then data_size bytes (2 or more)
// that start with first_word and are zero after it; returns the data's
// address. "No room" when the record would run past the top of memory
// (nothing written then) or into the machine stack (the record complete).
uint16_t append_record(Interpreter& in, uint16_t link, uint16_t name, uint32_t name_length, uint32_t data_size,
                       uint16_t first_word = 0);

// Where a variable name in the text ends: pos on its first character;
// after the identifier characters that follow and one `$` or `%`.
inline uint16_t name_end(const BasicMemory& mem, uint16_t pos) {
  uint16_t end = uint16_t(pos + 1);
  for (uint32_t n = 0; n < 0xFFFF && is_identifier_char(mem.byte(end)); ++n) ++end;
  const uint8_t c = mem.byte(end);
  if (c == '$' || c == '%') ++end;
  return end;
}

}  // namespace kvo
