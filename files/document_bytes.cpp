// What the reader tells of a file's bytes besides what the parser says.
#include <algorithm>
#include <string>

#include "node_reading.h"

bool LooksLikeUtf16(std::string_view bytes)
{
    if (bytes.size() < 2)
        return false;
    const unsigned char first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || ((first == 0) != (second == 0));
}

// The first zero is where the parser stopped.
std::string StrayBytesError(std::string_view bytes)
{
    const size_t zero = bytes.find('\0');
    if (zero == std::string_view::npos)
        return {};
    const std::string_view before = bytes.substr(0, zero);
    const size_t lineStart = before.rfind('\n');
    const size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const size_t column = zero - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": a zero byte follows the document; expected end of input";
}

