// The window's title: "kvobasic", or "kvobasic - PROG" for the program of
// the command tail (after a "/N" option, without its directory).
#pragma once

#include <string>
#include <string_view>

namespace kvo {

std::string window_title(std::string_view command_tail);

}  // namespace kvo
