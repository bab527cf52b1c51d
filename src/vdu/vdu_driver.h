// The VDU driver: the one consumer of the character-output stream.
//
// Every byte printed reaches vdu_write. Bytes 32 to 126 and 128 to 255 are
// shown at the text cursor (or drawn at the graphics cursor in VDU 5 mode),
// 127 deletes the character before the cursor, and 0 to 31 are control
// codes, some followed by a fixed number of parameter bytes (collected in
// vdu_queue, &033E to &0346, before the code is carried out). All driver
// state is in the workspace (vdu_state.h), so a program can read it and an
// error report abandons a half-collected sequence by zeroing
// vdu_pending_count.
//
// The teletype channel (PcModel::teletype) sees exactly what is shown
// as text at the text cursor, so a teletype picture of it (the headless
// transcript) follows the screen's text:
//   - every printable character written at the text cursor (32 to 126 and
//     128 to 255, including VDU 27's when it is one of those);
//   - the cursor actions carried out at the text cursor: 7 (bell), 8 (left),
//     9 (right), 10 (line feed), 13 (carriage return), 127 (delete).
// Never parameter bytes, never other control codes, nothing while the VDU
// is disabled (VDU 21) and nothing that acts on the graphics cursor (VDU 5
// mode). VDU 31 and VDU 28 move the cursor without a tap; the real
// positions are on the screen itself (--screen).
#pragma once

#include <array>
#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// The number of parameter bytes that follow each control code 0 to 31.
inline constexpr std::array<uint8_t, 32> vdu_parameter_counts = {
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0 to 15
    0, 1, 2, 5, 0, 0, 1, 9, 8, 5, 0, 1, 4, 4, 0, 2,  // 16 to 31
};

// One byte into the driver. Raises only "Bad MODE" (VDU 22) and the errors
// of the graphics routines.
void vdu_write(Interpreter& in, uint8_t c);
// Start-up: adopts the display mode in force (mode_setup) without clearing
// the screen.
void vdu_reset(Interpreter& in);

}  // namespace kvo
