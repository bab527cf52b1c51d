#include "exec/statement_table.h"

#include "asm/call_statements.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "core/editing_commands.h"
#include "core/program_commands.h"
#include "exec/control_flow.h"
#include "exec/procedures.h"
#include "exec/simple_statements.h"
#include "os/channel_statements.h"
#include "os/clock_functions.h"
#include "os/sound_statements.h"
#include "os/star_commands.h"
#include "values/input_statement.h"
#include "values/value_statements.h"
#include "values/print_statement.h"
#include "vdu/graphics_statements.h"
#include "vdu/screen_statements.h"

namespace kvo {

namespace {

// Indexed by token - tok::kFirstStatement; keep in token order.
constexpr auto kHandlers = std::to_array<StatementHandler>({
    /* C6 AUTO     */ stmt_auto,
    /* C7 DELETE   */ stmt_delete,
    /* C8 LOAD     */ stmt_load,
    /* C9 LIST     */ stmt_list,
    /* CA NEW      */ stmt_new,
    /* CB OLD      */ stmt_old,
    /* CC RENUMBER */ stmt_renumber,
    /* CD SAVE     */ stmt_save,
    /* CE PUT      */ stmt_put,
    /* CF PTR=     */ stmt_ptr,
    /* D0 PAGE=    */ stmt_page,
    /* D1 TIME=    */ stmt_time,
    /* D2 LOMEM=   */ stmt_lomem,
    /* D3 HIMEM=   */ stmt_himem,
    /* D4 SOUND    */ stmt_sound,
    /* D5 BPUT     */ stmt_bput,
    /* D6 CALL     */ stmt_call,
    /* D7 CHAIN    */ stmt_chain,
    /* D8 CLEAR    */ stmt_clear,
    /* D9 CLOSE    */ stmt_close,
    /* DA CLG      */ stmt_clg,
    /* DB CLS      */ stmt_cls,
    /* DC DATA     */ stmt_rest_of_line,
    /* DD DEF      */ stmt_rest_of_line,
    /* DE DIM      */ stmt_dim,
    /* DF DRAW     */ stmt_draw,
    /* E0 END      */ stmt_end,
    /* E1 ENDPROC  */ stmt_endproc,
    /* E2 ENVELOPE */ stmt_envelope,
    /* E3 FOR      */ stmt_for,
    /* E4 GOSUB    */ stmt_gosub,
    /* E5 GOTO     */ stmt_goto,
    /* E6 GCOL     */ stmt_gcol,
    /* E7 IF       */ stmt_if,
    /* E8 INPUT    */ stmt_input,
    /* E9 LET      */ stmt_let,
    /* EA LOCAL    */ stmt_local,
    /* EB MODE     */ stmt_mode,
    /* EC MOVE     */ stmt_move,
    /* ED NEXT     */ stmt_next,
    /* EE ON       */ stmt_on,
    /* EF VDU      */ stmt_vdu,
    /* F0 PLOT     */ stmt_plot,
    /* F1 PRINT    */ stmt_print,
    /* F2 PROC     */ stmt_proc,
    /* F3 READ     */ stmt_read,
    /* F4 REM      */ stmt_rest_of_line,
    /* F5 REPEAT   */ stmt_repeat,
    /* F6 REPORT   */ stmt_report,
    /* F7 RESTORE  */ stmt_restore,
    /* F8 RETURN   */ stmt_return,
    /* F9 RUN      */ stmt_run,
    /* FA STOP     */ stmt_stop,
    /* FB COLOUR   */ stmt_colour,
    /* FC TRACE    */ stmt_trace,
    /* FD UNTIL    */ stmt_until,
    /* FE WIDTH    */ stmt_width,
    /* FF OSCLI    */ stmt_oscli,
});
// One entry per token from the first statement token to &FF.
static_assert(kHandlers.size() == kStatementCount);
static_assert(tok::kAuto == tok::kFirstStatement && tok::kOscli == 0xFF);

}  // namespace

const std::array<StatementHandler, kStatementCount> kStatementTable = kHandlers;

}  // namespace kvo
