/*
 * Collects the variables of one name list as its reader reports them through add, then lets finish
 * decide whether the entry may be kept; one failed check clears cacheable_ for good.
 */
#include "exec/variable_lists.h"

namespace kvo {

VariableListBuilder::VariableListBuilder(Interpreter& in, uint16_t text)
    : in_(in), cacheable_(in.caches.enabled() && is_cached_text(text, in.sp)) {
  entry_.text = text;
  if (cacheable_) entry_.epoch = in.mem.writes().epoch();
}

void VariableListBuilder::add(uint16_t name, uint16_t end, VariableRef var, bool found) {
  if (!cacheable_) return;
  const NameCacheEntry* e = in_.caches.name_at(in_.mem.writes(), name);
  cacheable_ = found && entry_.count < kCachedListLength && e != nullptr && e->plain && e->end == end &&
               e->value == var.address && e->type == var.type;
  if (!cacheable_) return;
  entry_.variables[entry_.count] = FormalParameter{var.address, var.type};
  entry_.names[entry_.count] = name;
  if (is_string_type(var.type)) entry_.numeric = false;
  ++entry_.count;
}

bool VariableListBuilder::finish(uint16_t end, uint16_t read_end) {
  WriteTracker& writes = in_.mem.writes();
  // If the epoch has moved since the constructor stored it, addresses gathered earlier may be
  // stale, so the entry is refused.
  if (!cacheable_ || writes.epoch() != entry_.epoch) return false;
  // The cast keeps the length right across the 64K wrap: &FFF0 to &0010 gives 32.
  writes.watch(entry_.text, uint32_t(uint16_t(read_end - entry_.text)));
  entry_.end = end;
  return true;
}

}  // namespace kvo
