// Times as the status line tells them.
#pragma once

#include <ctime>
#include <string>

// The local time of day, as in "09:05:07 PM": every time a message tells is in this form.
std::string TimeOfDayText();
constexpr const char* kTimeOfDayFormat = "%I:%M:%S %p";
// `time` in local time, formatted as std::put_time does in the classic locale.
std::string LocalTimeText(std::time_t time, const char* format);
