// What DOS would say about a host entry: its attribute byte and the packed
// date and time of its last change.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace kvo {

// Read-only follows the owner's write permission (and, for a user other
// than root, whether we may write it at all): a rule that also holds when
// the interpreter runs as root, whom the host lets write anything.
bool host_read_only(const struct stat& st, const std::string& host_path);

// kDirectory for directories; kArchive (plus kReadOnly as above) for
// regular files; kSystem for anything else (devices, pipes, sockets);
// kHidden added for names starting with ".".
uint8_t host_attributes(const struct stat& st, std::string_view name, const std::string& host_path);

// DOS packed time ((hour << 11) | (minute << 5) | second / 2) and date
// (((year - 1980) << 9) | (month << 5) | day) of a host time, in local time;
// times before 1980 give 1 January 1980, midnight.
void dos_date_time(int64_t host_seconds, uint16_t& time, uint16_t& date);

}  // namespace kvo
