// The star-command table: names in a fixed order, which decides both
// abbreviations (a full stop accepts the first entry that begins with the
// letters before it: D. is DIR, SP. is SPOOL) and the early end of a
// search (names sorted by their first letter).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "os/star_commands.h"

namespace kvo {

struct StarCommand {
  std::string_view name;  // upper case; "SPOOL " ends in a space
  StarHandler handler;
};

constexpr int kStarCommandCount = 34;
extern const std::array<StarCommand, kStarCommandCount> kStarCommands;

}  // namespace kvo
