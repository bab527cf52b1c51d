/*
 * Brings the interpreter from zeroed workspace to its prompt loop and turns the exit exception
 * into a process status. The command tail is filtered into the line buffer, and whether anything
 * remains there decides between chaining a program and printing the banner. Banner text goes
 * through the output vector, so it can be printed only after start_up has installed the vectors.
 */
#include "core/startup.h"

#include "asm/os_vectors.h"
#include "core/errors.h"
#include "core/program_store.h"
#include "core/prompt_loop.h"
#include "os/channels.h"
#include "os/char_output.h"
#include "os/sound_queue.h"
#include "os/console_device.h"
#include "vdu/vdu_driver.h"

namespace kvo {

const char kBannerText[] = "PC KVO BASIC Version 4.82  (type *BYE to exit)\r\n\r\n";
const char kCreditsLine1[] = "kvobasic: written afresh for Linux by the kvobasic developers";
const char kCreditsLine2[] = "Free software: use it, copy it, change it";

namespace {

constexpr int kLineBufferCapacity = 255;  // text bytes before the CR

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of a "/number" switch at tail[i] with its trailing spaces, or 0
// when the slash is an ordinary character.
size_t switch_length(std::string_view tail, size_t i) {
  // For "/64 PROG" this returns 4, leaving "PROG"; "/0" and "/A" return 0, so their slash is
  // copied as text.
  size_t j = i + 1;
  while (j < tail.size() && tail[j] == ' ') ++j;
  size_t digits = j;
  bool nonzero = false;
  while (j < tail.size() && is_digit(tail[j])) nonzero |= tail[j++] != '0';
  if (j == digits || !nonzero) return 0;
  while (j < tail.size() && tail[j] == ' ') ++j;
  return j - i;
}

void print_vector_text(Interpreter& in, const char* text) {
  while (*text) call_output_vector(in, uint8_t(*text++));
}

}  // namespace

int copy_command_tail(Interpreter& in, std::string_view tail) {
  size_t i = 0;
  while (i < tail.size() && tail[i] == ' ') ++i;
  int length = 0;
  // 255 text bytes plus the CR exactly fill the 256-byte line buffer; anything longer is cut off.
  while (i < tail.size() && tail[i] != '\r' && length < kLineBufferCapacity) {
    if (tail[i] == '/') {
      size_t skip = switch_length(tail, i);
      if (skip != 0) {
        i += skip;
        continue;
      }
    }
    in.mem.set_byte(uint16_t(ws::kLineBuffer + length++), uint8_t(tail[i++]));
  }
  in.mem.set_byte(uint16_t(ws::kLineBuffer + length), kCR);
  return length;
}

bool start_up(Interpreter& in, std::string_view command_tail) {
  BasicMemory& mem = in.mem;
  in.sp = ws::kVectorTable;
  in.ws.set_print_format(ws::kInitialPrintFormat);
  // Clears &0004 to &00FF, sparing the print format just set at &0000. The list options (&00FE)
  // and message reference (&00EE) lie inside this range, so they must be set afterwards.
  mem.fill(ws::kStaticIntegers, 0x100 - ws::kStaticIntegers, 0);
  in.ws.set_list_options(ws::kInitialListOptions);
  in.ws.set_error_message_ref(register_message(kCreditsLine2));
  // Clears &0310 to &039F, which includes the poll counter, hence its later setting.
  mem.fill(ws::kSystemFields, ws::kEnvelopes - ws::kSystemFields, 0);
  reset_channels(in);
  connect_console_device(in);
  int tail_length = copy_command_tail(in, command_tail);
  // All 64 KiB are BASIC memory: HIMEM is &10000, stored as 0.
  in.ws.set_poll_counter(ws::kInitialPollCounter);
  install_default_vectors(in);
  vdu_reset(in);
  in.ws.set_himem(0x10000);
  // himem() turns the stored 0 back into &10000; the raw word would put the stack at 0.
  in.sp = in.ws.himem();
  in.ws.set_page(ws::kDefaultPage);
  new_program(in);
  return tail_length != 0;
}

void print_banner(Interpreter& in) {
  print_vector_text(in, kBannerText);
  print_vector_text(in, kCreditsLine1);
  print_vector_text(in, "\r\n");
  print_vector_text(in, kCreditsLine2);
  print_vector_text(in, "\r\n");
}

int run_interpreter(Interpreter& in, std::string_view command_tail) {
  try {
    bool chain = start_up(in, command_tail);
    if (!chain) print_banner(in);
    interpreter_top_level(in, chain);
  } catch (const InterpreterExit& exit) {
    close_every_handle(in);  // the end of input leaves no buffered bytes behind
    if (exit.status == 0) finish_sound(in);
    in.pc.user_tick_handler = nullptr;
    return exit.status;
  }
  in.pc.user_tick_handler = nullptr;
  return 0;
}

}  // namespace kvo
