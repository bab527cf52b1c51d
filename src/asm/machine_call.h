// Running 8086 machine code on the PC model's processor: CALL and USR, the
// far calls through replaced vectors, and the operating-system entry
// addresses &FF00-&FFFF.
//
// Machine code runs with CS = DS = ES = SS = the BASIC-memory segment and
// SP at the interpreter's machine stack pointer, below which everything is
// free. A run that the stop request ends (a signal, a closing front end)
// ends the interpreter: InterpreterExit with kStoppedStatus.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "pc/cpu/registers.h"

namespace kvo {

// The exit status of an interpreter whose machine code was stopped.
constexpr int kStoppedStatus = 130;

// Registers for calling BASIC-memory code at `offset`: every segment the
// BASIC segment, SP the machine stack pointer, interrupts enabled.
Registers basic_call_registers(const Interpreter& in, uint16_t offset);

// Far-calls regs.cs:regs.ip and runs it to its far return; regs holds the
// registers the code returned with. BASIC errors raised by native routines
// the code calls pass out of it.
void run_far_call(Interpreter& in, Registers& regs);

// Calls `address` as CALL and USR do: the entry registers from A%, B%, C%,
// D% and F%, SI the address, BP &200; an address whose bits 8 to 15 are all
// set is an operating-system call instead. Returns DX * 65536 + AX.
int32_t call_address(Interpreter& in, int32_t address);

// The registers a vector's replacement routine starts with: CS:IP the far
// pointer at `vector` (&0300, &0304, ...), the rest as basic_call_registers.
Registers vector_call_registers(const Interpreter& in, uint16_t vector);

}  // namespace kvo
