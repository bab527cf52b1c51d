// The workspace fields of the keyboard, Escape and character-output path,
// and the bits of status_flags. Every field lives in BASIC memory at its
// fixed offset, so programs and machine code may read and change them.
#pragma once

#include <cstdint>

namespace kvo {

namespace ws {
constexpr uint16_t kExpansionCount = 0x0313;    // characters of the key expansion still to come
constexpr uint16_t kExpansionOffset = 0x0314;   // far pointer to the next expansion character
constexpr uint16_t kExpansionSegment = 0x0316;
constexpr uint16_t kCapturePointer = 0x0318;    // where the next captured character goes
constexpr uint16_t kEscapePollTail = 0x031A;    // type-ahead tail seen by the previous escape_poll
constexpr uint16_t kSpoolHandle = 0x031C;       // DOS handle of the *SPOOL file, 0 for none
constexpr uint16_t kExecHandle = 0x031E;        // DOS handle of the *EXEC file, 0 for none
constexpr uint16_t kOutputStream = 0x0326;      // *OPT value: 0 for the screen
constexpr uint16_t kKeyDefinitionsEnd = 0x0500; // exclusive end of the *KEY strings
}  // namespace ws

// Bits of status_flags (&0310). Bits 0, 2, 4 and 5 belong to the VDU driver.
namespace status {
constexpr uint8_t kEgaModes = 0x01;
constexpr uint8_t kOvertype = 0x02;
constexpr uint8_t kPrinterEcho = 0x04;
constexpr uint8_t kCapture = 0x08;
constexpr uint8_t kTextAtGraphics = 0x10;
constexpr uint8_t kVduDisabled = 0x20;
constexpr uint8_t kEscapeDisabled = 0x40;
constexpr uint8_t kEscapePending = 0x80;
}  // namespace status

}  // namespace kvo
