// Times as the status line tells them.
#pragma once

#include <ctime>
#include <string>

// Every time a message tells is in this form: "09:05:07 PM" (TimeOfDayText, shell.h).
constexpr const char* kTimeOfDayFormat = "%I:%M:%S %p";
// `time` in local time, formatted as std::put_time does in the classic locale.
std::string LocalTimeText(std::time_t time, const char* format);
