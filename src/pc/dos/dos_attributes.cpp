/*
 * Translates a host stat record into DOS terms: the attribute byte comes from the file type, write
 * permission and a leading dot, and the change time is packed into two 16-bit words.
 */
#include "pc/dos/dos_attributes.h"

#include <unistd.h>

#include <ctime>

#include "pc/dos/dos_types.h"

namespace kvo {

bool host_read_only(const struct stat& st, const std::string& host_path) {
  if ((st.st_mode & S_IWUSR) == 0) return true;
  return ::geteuid() != 0 && ::access(host_path.c_str(), W_OK) != 0;
}

uint8_t host_attributes(const struct stat& st, std::string_view name, const std::string& host_path) {
  uint8_t attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes = dos::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attributes = dos::kArchive;
    if (host_read_only(st, host_path)) attributes |= dos::kReadOnly;
  } else {
    attributes = dos::kSystem;
  }
  if (!name.empty() && name[0] == '.') attributes |= dos::kHidden;
  return attributes;
}

void dos_date_time(int64_t host_seconds, uint16_t& time, uint16_t& date) {
  std::time_t t = std::time_t(host_seconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  int year = local.tm_year - 80;
  // The date word has seven bits for the year, so years after 2107 are held at 127.
  if (year > 127) year = 127;
  // Seconds lose their lowest bit: 13:45:30 packs to 13 * 2048 + 45 * 32 + 15 = 28079.
  time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = uint16_t((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

}  // namespace kvo
