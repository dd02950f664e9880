// Reading the values of a blend-tree document: lookups that treat what is
// missing as null, and the conversions from JSON values to the model's fields.
// Wrong types raise the JSON library's own errors, whose texts reach the user;
// values no field can hold raise LoadError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>

#include <nlohmann/json.hpp>

// A file that is well-formed JSON but not a usable blend tree.
struct LoadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
    // With a reason of the file's own below the text: "node id -1 is negative".
    LoadError(const std::string& text, std::string why) : std::runtime_error(text), reason(std::move(why)) {}
    std::string reason;
};

// A node whose "type" names no node type: "Node has unknown type.", and
// where, for the message's second line.
struct UnknownNodeType : LoadError
{
    std::string type;  // as the file writes it, in JSON quotes
    std::string place; // " at (16, 256)", or empty when the node has no position
    size_t ordinal = 0; // the node's place among the file's nodes, from 1; 0 until the reader knows it

    UnknownNodeType(std::string type, std::string place)
        : LoadError("Node has unknown type."), type(std::move(type)), place(std::move(place))
    {
    }
    // "node 3 in the file, at (16, 256), has the type \"blend_3d\", which is no node type Pelmora knows"
    std::string Where() const;
};

// The largest node, pin or link id: the editor's counter is 32-bit signed.
constexpr uint64_t kMaxObjectId = 2147483647;

// The member `key` of an object, null when missing or when `value` is null;
// any other value raises the library's "cannot use operator[]" error.
const nlohmann::json& MemberOrNull(const nlohmann::json& value, std::string_view key);
// The member `key` when `value` is an object that has it; null otherwise.
const nlohmann::json* FindMember(const nlohmann::json& value, std::string_view key);
// Element `index` of an array, null past its end or when `value` is null; any
// other value raises the library's "cannot use operator[]" error.
const nlohmann::json& ElementOrNull(const nlohmann::json& value, size_t index);

// A float as the file writes it. Infinity and NaN have no JSON form (the
// library would write null, and the file could not be read back): the nearest
// finite value stands in for them.
double FileNumber(float value);
// A canvas coordinate as the file writes it: as FileNumber, and 0 for -0.
// The canvas does not keep the sign of a zero from one run to the next, and a
// file must read back to the same bytes.
double FilePosition(float value);

// A node id: any number, a fraction cut toward zero; a negative id comes out
// above every limit.
uint64_t ToObjectId(const nlohmann::json& value);
// A number or a boolean as a 32-bit float; may come out infinite.
float ToFloat(const nlohmann::json& value);
// A number or a boolean as a double.
double ToDouble(const nlohmann::json& value);
// A number or a boolean as a 32-bit integer: an integer keeps its low 32 bits,
// a fraction is cut toward zero. `key` names the value in the error raised for
// a fractional number out of range.
int32_t ToInt32(const nlohmann::json& value, std::string_view key);
