// Numbers as people type them into a field, read whole: arithmetic ("1/3",
// "90*2", "-(2+3)"), a comma as the decimal point when no point is typed
// ("3,5"), and the reason in words when the text is no number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The value of `text` for a whole-number field, clamped to the 32-bit range.
// False, with `reason`, when the text is no number or not a whole one.
bool ReadWholeNumber(std::string_view text, int32_t& value, std::string& reason);
// The value of `text` for a decimal field, clamped to the largest finite float.
bool ReadDecimalNumber(std::string_view text, float& value, std::string& reason);
