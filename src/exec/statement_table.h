// Statement dispatch: one handler per statement token &C6 to &FF.
#pragma once

#include <array>

#include "core/tokens.h"
#include "exec/statement_loop.h"

namespace kvo {

constexpr int kStatementCount = 0x100 - tok::kFirstStatement;
extern const std::array<StatementHandler, kStatementCount> kStatementTable;

}  // namespace kvo
