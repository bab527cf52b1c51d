// The workspace at the bottom of BASIC memory: interpreter state that BASIC
// programs and machine code can see and change. Nothing here is cached on
// the host side; every accessor reads or writes the bytes themselves.
#pragma once

#include <cstdint>

#include "core/memory_fields.h"
#include "pc/address_space.h"

namespace kvo {

namespace ws {
// Offsets of workspace fields in BASIC memory.
constexpr uint16_t kPrintFormat = 0x0000;      // @%
constexpr uint16_t kStaticIntegers = 0x0004;   // A% to Z%, 4 bytes each
constexpr uint16_t kVariableLists = 0x006C;    // 54 list heads
constexpr uint16_t kFnList = 0x00D8;
constexpr uint16_t kProcList = 0x00DA;
constexpr uint16_t kPage = 0x00DC;
constexpr uint16_t kTop = 0x00DE;
constexpr uint16_t kLomem = 0x00E0;
constexpr uint16_t kHeapTop = 0x00E2;
constexpr uint16_t kHimem = 0x00E4;            // 0 stands for &10000
constexpr uint16_t kErrorStackLevel = 0x00E6;  // 0 stands for HIMEM
constexpr uint16_t kTraceLimit = 0x00E8;
constexpr uint16_t kAutoLine = 0x00EA;
constexpr uint16_t kOnErrorText = 0x00EC;
constexpr uint16_t kErrorMessageRef = 0x00EE;
constexpr uint16_t kDataPointer = 0x00F0;
constexpr uint16_t kErl = 0x00F2;
constexpr uint16_t kCurrentStatement = 0x00F4;
constexpr uint16_t kRandomState = 0x00F6;      // 5 bytes
constexpr uint16_t kCount = 0x00FB;
constexpr uint16_t kWidth = 0x00FC;
constexpr uint16_t kErr = 0x00FD;
constexpr uint16_t kListOptions = 0x00FE;
constexpr uint16_t kAutoStep = 0x00FF;
constexpr uint16_t kLineBuffer = 0x0100;       // 256 bytes, also the string accumulator
constexpr uint16_t kTokenBuffer = 0x0200;      // 256 bytes, also the CALL parameter block
constexpr uint16_t kVectorTable = 0x0300;      // four far pointers
constexpr uint16_t kInputVector = 0x0300;
constexpr uint16_t kOutputVector = 0x0304;
constexpr uint16_t kTimedInputVector = 0x0308;
constexpr uint16_t kCommandVector = 0x030C;
constexpr uint16_t kSystemFields = 0x0310;     // 40 bytes
constexpr uint16_t kStatusFlags = 0x0310;
constexpr uint16_t kPollCounter = 0x0312;
constexpr uint16_t kExecParameterBlock = 0x032A;  // to &0337
constexpr uint16_t kVduState = 0x0338;         // 44 bytes
constexpr uint16_t kSoundQueue = 0x0364;       // 60 bytes
constexpr uint16_t kSavedTickVector = 0x0368;
constexpr uint16_t kSavedFontVector = 0x036C;
constexpr uint16_t kDisplayPage = 0x039D;
constexpr uint16_t kEnvelopes = 0x03A0;        // 32 bytes
constexpr uint16_t kFileNameBuffer = 0x03C0;   // 64 bytes
constexpr uint16_t kKeyDefinitions = 0x0400;   // 256 bytes
constexpr uint16_t kUserGlyphs = 0x0500;       // 1024 bytes
constexpr uint16_t kDefaultPage = 0x0900;

constexpr uint32_t kInitialPrintFormat = 0x0000090A;
constexpr uint8_t kInitialListOptions = 0x37;
constexpr uint8_t kInitialPollCounter = 20;
}  // namespace ws

// Named accessors for the fields several subsystems share. Fields owned by
// a single subsystem (VDU state, sound queue, ...) have accessors in that
// subsystem's own header, built on the same view.
class Workspace {
 public:
  explicit Workspace(BasicMemory mem) : m_(mem) {}

  uint32_t print_format() const { return m_.dword(ws::kPrintFormat); }
  void set_print_format(uint32_t v) { m_.set_dword(ws::kPrintFormat, v); }

  // Static integer variable: letter index 0 for @%, 1 to 26 for A% to Z%.
  uint16_t static_integer_address(int index) const { return uint16_t(ws::kPrintFormat + 4 * index); }

  uint16_t variable_list_head(int list) const { return m_.word(uint16_t(ws::kVariableLists + 2 * list)); }
  void set_variable_list_head(int list, uint16_t v) { m_.set_word(uint16_t(ws::kVariableLists + 2 * list), v); }


  KVO_WORD_FIELD(fn_list, ws::kFnList)
  KVO_WORD_FIELD(proc_list, ws::kProcList)
  KVO_WORD_FIELD(page, ws::kPage)
  KVO_WORD_FIELD(top, ws::kTop)
  KVO_WORD_FIELD(lomem, ws::kLomem)
  KVO_WORD_FIELD(heap_top, ws::kHeapTop)
  KVO_WORD_FIELD(himem_word, ws::kHimem)
  KVO_WORD_FIELD(error_stack_level, ws::kErrorStackLevel)
  KVO_WORD_FIELD(trace_limit, ws::kTraceLimit)
  KVO_WORD_FIELD(auto_line, ws::kAutoLine)
  KVO_WORD_FIELD(on_error_text, ws::kOnErrorText)
  KVO_WORD_FIELD(error_message_ref, ws::kErrorMessageRef)
  KVO_WORD_FIELD(data_pointer, ws::kDataPointer)
  KVO_WORD_FIELD(erl, ws::kErl)
  KVO_WORD_FIELD(current_statement, ws::kCurrentStatement)
  KVO_BYTE_FIELD(count, ws::kCount)
  KVO_BYTE_FIELD(width, ws::kWidth)
  KVO_BYTE_FIELD(err, ws::kErr)
  KVO_BYTE_FIELD(list_options, ws::kListOptions)
  KVO_BYTE_FIELD(auto_step, ws::kAutoStep)
  KVO_BYTE_FIELD(status_flags, ws::kStatusFlags)
  KVO_BYTE_FIELD(poll_counter, ws::kPollCounter)

  // HIMEM as a 17-bit value: the stored 0 stands for &10000.
  uint32_t himem() const { uint16_t h = himem_word(); return h == 0 ? 0x10000u : h; }
  void set_himem(uint32_t v) { set_himem_word(uint16_t(v)); }

  // The stack level that a trapped error restores (0 stands for HIMEM).
  uint32_t error_stack() const {
    uint16_t l = error_stack_level();
    return l == 0 ? himem() : l;
  }

  BasicMemory memory() const { return m_; }

 private:
  BasicMemory m_;
};

}  // namespace kvo
