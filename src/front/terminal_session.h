// The terminal's state while the terminal front end runs, and putting it
// back on every way out.
//
// enter() saves the input terminal's settings and makes it raw (no echo,
// no line editing, no signals from Ctrl-C or Ctrl-Z: those are keys), and
// switches the output to the alternate screen with autowrap off. leave()
// undoes both. It runs from finish(), at exit (atexit), and from handlers
// for the signals that end the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT, and the fault signals), after which the signal takes its
// previous course. SIGTSTP leaves, stops, and enters again on resumption;
// SIGCONT after any other stop makes the terminal raw again, since a shell
// may have reset it. The handlers only use async-signal-safe calls.
//
// One session at a time per process.
#pragma once

#include <string>

namespace kvo::terminal_session {

struct Options {
  int input_fd = 0;
  int output_fd = 1;
  int wake_fd = -1;  // a byte is written here on a resize or a resumption
};

// False with a message if a session is already active.
bool enter(const Options& options, std::string& problem);
// Ends the session: the terminal as it was, and no more wake-ups. Idempotent.
void leave();
bool active();

// Set by the signal handlers, cleared by reading.
bool take_resized();
bool take_resumed();

// The terminal's size in cells (80 x 24 when it cannot be told).
void terminal_size(int fd, unsigned& columns, unsigned& rows);
// The size of one cell in pixels (10 x 20 when the terminal does not say).
void cell_pixels(int fd, unsigned& width, unsigned& height);

// Switches kitty's keyboard protocol on (flags 15) for the rest of the
// session; it is switched off whenever the terminal is put back.
void use_kitty_keyboard();

// Lending the terminal to another program: lend() puts it back as it was
// (normal screen, its own settings) while the session stays open and its
// signal handlers stay in place; take_back() makes it raw again with the
// alternate screen. Between the two, an ending signal leaves it alone.
void lend();
void take_back();
// While lent: shows `message` and waits, with the terminal raw, until a key
// is pressed or the input ends; the key is not kept.
void wait_for_key_press(const char* message);

}  // namespace kvo::terminal_session
