// DOS wildcard matching, extended to the long names of the host.
//
// DOS matches the eight-character name and the three-character extension
// separately, blank-padded. On long names we keep that shape:
// - pattern and name are each split at their last dot into a base and an
//   extension (a name without a dot has an empty extension);
// - each half is matched on its own: `*` matches any run of characters,
//   including none, anywhere in the half; `?` matches any one character,
//   or nothing once the name's half is exhausted (as a padded DOS name would);
// - letters match without regard to case (ASCII);
// - so `*.*` matches every name, `*.KVO` those whose last extension is KVO,
//   `PROG*` (no dot) only names without a dot, and `X.` the name X.
#pragma once

#include <string_view>

namespace kvo {

bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// Whether a name holds `*` or `?`.
bool has_dos_wildcards(std::string_view name);

// ASCII case-insensitive equality of two names.
bool dos_names_equal(std::string_view a, std::string_view b);

}  // namespace kvo
