// TIME$: the clock's date and time as 24 characters, and the text that
// sets them.
//
// The form is "Mon.21 Dec 2026,11:18:34": day name, ".", day of the month,
// month name, year, ",", hours, minutes and seconds. The day name is
// computed from the date (exact from March 1979 until February 2100).
//
// Setting reads the text piece by piece: a number followed by ":" is a
// time (hours:minutes:seconds, nothing after it), otherwise it is the day
// of a date (day, month name in any case, year); an accepted date may be
// followed by a time. Text that does not parse stops the reading without
// an error, keeping what was set before it.
#pragma once

#include <cstdint>

#include "pc/address_space.h"
#include "pc/clock.h"

namespace kvo {

constexpr int kTimeStringLength = 24;

// 0 = Sunday.
uint8_t day_of_week_from_date(uint16_t year, uint8_t month, uint8_t day);

// The 24 characters, written at out (in BASIC memory).
void format_time_string(const CalendarDate& date, const TimeOfDay& time, BasicMemory mem, uint16_t out);

// Sets the clock's date and/or time from the CR-terminated text at text.
void set_clock_from_text(Clock& clock, const BasicMemory& mem, uint16_t text);

}  // namespace kvo
