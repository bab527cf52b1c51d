/*
 * Decides from the environment whether the caches start enabled, empties them, and records a
 * checked program's extent and epoch.
 */
#include "core/text_caches.h"

#include <cstdlib>
#include <cstring>

namespace kvo {

namespace {
bool caches_wanted() {
  const char* off = std::getenv("KVO_NO_CACHE");
  return off == nullptr || *off == 0 || std::strcmp(off, "0") == 0;
}
}  // namespace

TextCaches::TextCaches() : enabled_(caches_wanted()) {}

void TextCaches::set_enabled(bool on) {
  enabled_ = on;
  // Entries made before are of no use to anyone now.
  clear();
}

// Default entries have epoch 0, which never matches because the tracker's epoch starts at 1.
void TextCaches::clear() {
  names_.fill({});
  lines_.fill({});
  constants_.fill({});
  definitions_.fill({});
  formal_lists_.fill({});
  local_lists_.fill({});
  sealed_ = {};
}

void TextCaches::remember_program(WriteTracker& writes, uint16_t page, uint16_t top) {
  if (!enabled_) return;
  sealed_ = {page, top, writes.epoch()};
  writes.watch(page, uint16_t(top - page));
}

}  // namespace kvo
