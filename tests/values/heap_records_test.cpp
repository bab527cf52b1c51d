// The heap's linked records: walking a list (and giving up on a cycle),
// appending a record, and where a name in the text ends.
#include "values/heap_records.h"

#include <gtest/gtest.h>

#include "support/basic_error.h"
#include "values/basic_text_fixture.h"
#include "values/variables.h"

namespace kvo::test {
namespace {

using HeapRecordsTest = BasicTextTest;

TEST_F(HeapRecordsTest, AppendedRecordsAreWalkedInOrder) {
  const uint16_t head = variable_list_head_address(1);
  const uint16_t first = in.ws.heap_top();
  // The bytes "BC" serve two records: the first takes both letters, the second takes just the C at
  // 0x3001.
  put("BC", 0x3000);
  uint16_t link = head;
  // The header takes the name length plus 3 bytes, so data starts at first + 2 + 3, and 5 data
  // bytes move the heap top to first + 10.
  const uint16_t data = append_record(in, link, 0x3000, 2, 5, 0x1234);
  EXPECT_EQ(mem().word(head), first);
  EXPECT_EQ(data, first + 5);
  EXPECT_EQ(mem().word(data), 0x1234);
  EXPECT_EQ(mem().byte(uint16_t(data + 4)), 0);
  EXPECT_EQ(in.ws.heap_top(), first + 10);
  // Passing first as the link address chains this record behind it. Subtracting the 4-byte header
  // of a one-letter name turns the returned data address back into the record address.
  const uint16_t second = append_record(in, first, 0x3001, 1, 4) - 4;

  int visited = 0;
  EXPECT_EQ(walk_records(mem(), head, link, [&](uint16_t r) { return ++visited, r == second; }), second);
  // On a match, link is left at the record before the one found.
  EXPECT_EQ(link, first);
  EXPECT_EQ(record_name_length(mem(), second), 1u);
  EXPECT_EQ(walk_records(mem(), head, link, [](uint16_t) { return false; }), 0);
  EXPECT_EQ(link, second);  // where the next record would be linked in
}

TEST_F(HeapRecordsTest, ACycleEndsTheWalk) {
  const uint16_t head = variable_list_head_address(2);
  mem().set_word(head, 0x4000);
  mem().set_word(0x4000, 0x4000);  // a record that links to itself
  uint16_t link;
  int visited = 0;
  // The callback never accepts a record, so just the limit on records per list can end this walk.
  EXPECT_EQ(walk_records(mem(), head, link, [&](uint16_t) { return ++visited, false; }), 0);
  EXPECT_EQ(visited, kMaxRecordsPerList);
}

TEST_F(HeapRecordsTest, ARecordPastTheTopOfMemoryIsRefusedUnwritten) {
  // The record needs 8 + 3 + 5 = 16 bytes, and 0xFFFA + 16 is 0x1000A, past the 64K address space.
  in.ws.set_heap_top(0xFFFA);
  in.sp = 0x10000;
  put("LONGNAME", 0x3000);
  const uint16_t head = variable_list_head_address(3);
  EXPECT_EQ(error_of([&] { append_record(in, head, 0x3000, 8, 5); }), 0);
  EXPECT_EQ(mem().word(head), 0);
  EXPECT_EQ(in.ws.heap_top(), 0xFFFA);
}

TEST_F(HeapRecordsTest, NameEnds) {
  struct Case {
    const char* text;
    int length;
  };
  // One type suffix belongs to the name, so Q$% ends after the $; an opening bracket does not.
  for (const Case c : {Case{"A", 1}, Case{"AB1_x+", 5}, Case{"A$(", 2}, Case{"N%=", 2}, Case{"Q$%", 2}, Case{"Z(", 1}}) {
    const uint16_t at = put(c.text);
    EXPECT_EQ(name_end(mem(), at) - at, c.length) << c.text;
  }
}

}  // namespace
}  // namespace kvo::test
