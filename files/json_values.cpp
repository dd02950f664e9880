#include "json_values.h"

#include <cfloat>
#include <cmath>

using nlohmann::json;

namespace {

const json& NullValue()
{
    static const json null;
    return null;
}

} // namespace

const json& MemberOrNull(const json& value, std::string_view key)
{
    if (value.is_null())
        return NullValue();
    if (!value.is_object())
        return value[std::string(key)]; // raises type error 305 with the library's text
    auto found = value.find(key);
    return found == value.end() ? NullValue() : *found;
}

const json* FindMember(const json& value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

const json& ElementOrNull(const json& value, size_t index)
{
    if (value.is_null())
        return NullValue();
    if (!value.is_array())
        return value[index]; // raises type error 305 with the library's text
    // The bound is checked first because the library's const operator[] does not check it.
    return index < value.size() ? value[index] : NullValue();
}

double FileNumber(float value)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0 ? FLT_MAX : -FLT_MAX;
    return value;
}

double FilePosition(float value)
{
    return FileNumber(value) + 0.0; // -0 + 0 is +0
}

uint64_t ToObjectId(const json& value)
{
    if (!value.is_number_float())
        return value.get<uint64_t>(); // integers wrap as the library converts them; others raise 302
    // Casting a double outside the range of uint64_t is undefined: clamp first.
    const double whole = std::trunc(value.get<double>());
    // The upper bound is 2 to the power 64. After the cut, -0.5 is a zero and gives id 0, while
    // -3.0 gives UINT64_MAX.
    if (whole <= -1.0 || whole >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(whole);
}

float ToFloat(const json& value)
{
    return value.get<float>();
}

double ToDouble(const json& value)
{
    if (value.is_boolean()) // as the float conversion takes it; the library's for a double does not
        return value.get<bool>() ? 1.0 : 0.0;
    return value.get<double>();
}

int32_t ToInt32(const json& value, std::string_view key)
{
    if (!value.is_number_float())
        return value.get<int32_t>();
    const double whole = std::trunc(value.get<double>());
    // Tested after the cut, so 2147483647.9 still passes as 2147483647. Written as a negation so
    // that NaN would fail too.
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
        throw LoadError("Value of \"" + std::string(key) + "\" is out of range.");
    return static_cast<int32_t>(whole);
}

std::string UnknownNodeType::Where() const
{
    return "node " + (ordinal ? std::to_string(ordinal) + " " : std::string()) + "in the file" +
           (place.empty() ? std::string() : "," + place + ",") + " has the type " + type +
           ", which is no node type Pelmora knows";
}
