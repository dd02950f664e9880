/*
 * Turns a time into local text, whatever the program's global locale.
 */
#include "time_text.h"

#include <iomanip>
#include <locale>
#include <sstream>

std::string LocalTimeText(std::time_t time, const char* format)
{
    std::tm local{};
#ifdef _WIN32
    // The two platforms' functions take their arguments in opposite order.
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, format);
    return text.str();
}
