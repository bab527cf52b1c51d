#include "pc/dos/dos_wildcards.h"

namespace kvo {
namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 0x20) : c; }

// One half (base or extension), with backtracking over the last `*`.
bool match_half(std::string_view p, std::string_view n) {
  constexpr size_t kNone = std::string_view::npos;
  size_t pi = 0, ni = 0, star_p = kNone, star_n = 0;
  for (;;) {
    if (pi < p.size() && p[pi] == '*') {
      star_p = ++pi;
      star_n = ni;
      continue;
    }
    if (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(n[ni]))) {
        ++pi;
        ++ni;
        continue;
      }
      if (star_p == kNone) return false;
      pi = star_p;
      ni = ++star_n;
      continue;
    }
    // The name's half is used up: what is left of the pattern must be able
    // to match nothing.
    while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
    return pi == p.size();
  }
}

struct Halves {
  std::string_view base, extension;
};

Halves split(std::string_view s) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  Halves p = split(pattern), n = split(name);
  return match_half(p.base, n.base) && match_half(p.extension, n.extension);
}

bool has_dos_wildcards(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool dos_names_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace kvo
