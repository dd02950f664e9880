// Texts the reader refuses, each with how it refuses them, and documents of
// unusual shapes: shared by the reader's tests and by every other way in to
// the reader (the clipboard).
#pragma once

#include <string>
#include <vector>

#include "blend_file.h"

// Two tables of JSON text for exercising a blend graph reader. RefusedFiles pairs each text with
// the exact outcome and wording expected of the reader, while UnusualDocuments lists texts alone,
// so a caller of that one must bring its own measure of a right answer. Each table is a constant
// built inside its function on the first call and then shared by reference, so callers can loop
// over it without copying and need no set-up or order of calls. Messages that start with a
// json.exception tag are the JSON library's own words and change if its wording does.
struct FailedCase
{
    // Says which row is meant when a check fails. It is a bare pointer, so it needs text that
    // outlives the table, as string literals do.
    const char* name;
    // The whole text of the file, not a path. It is a std::string and not a pointer because some
    // rows hold a zero byte, which would end a C string early, and some hold bytes that are not
    // valid UTF-8.
    std::string file;
    // CannotParse or Failed in every row, which also settles what becomes of the graph. Text after
    // a complete document counts as a parse failure, so "{} // notes" is CannotParse, while "[1]"
    // is sound JSON of the wrong shape and is Failed.
    LoadResult result;
    // The full text, not a fragment. Columns count from 1, and input that ends early is reported
    // one past its last character: the "truncated" row has 18 characters and names column 19.
    // Bytes that are not UTF-8 appear as EF BF BD, the replacement character, so the message stays
    // valid UTF-8 when the file is not.
    std::string message;
    // The default lets a row end after its message, leaving this empty. Where it is given, it
    // quotes the number as the file has it, before any cut to a whole number: -1.5 stays -1.5, and
    // 1e300 reads 1e+300.
    std::string reason = {}; // the line below it, of the file's own
};

// Rows are filled by position: name, file, result, message, reason. Several of these take a plain
// literal, so swapping the message and the reason, say, still compiles and only shows as a wrong
// expectation.
inline const std::vector<FailedCase>& RefusedFiles()
{
    // The rows with a zero byte pass a length, since without it the string would stop at that byte
    // and leave a sound document. The 20 is 12 characters of JSON, the zero byte and 7 of
    // "garbage", which puts the zero byte at column 13. In "links past the limit", node id
    // 2147483642 leaves five ids up to 2147483647, and the [L] message expects a link, not a pin,
    // to run out. Frame rows have null nodes, so no node can cause their messages.
    static const std::vector<FailedCase> cases = {
        // Not JSON: the graph stays as it was.
        {"empty file", "", LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 1: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"comment", "{} // notes", LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 4: "
         "syntax error while parsing value - invalid literal; last read: '{} /'; expected end of input"},
        {"truncated", R"({"nodes":[{"id":1,)", LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 19: "
         "syntax error while parsing object key - unexpected end of input; expected string literal"},
        {"bytes that are not UTF-8 are shown replaced", "\xE6\xFF", LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 1: "
         "syntax error while parsing value - invalid literal; last read: '\xEF\xBF\xBD'"},
        {"a truncated UTF-8 sequence in a string", "[\"\xC3", LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 4: "
         "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xEF\xBF\xBD'"},
        // The parser stops at a zero byte; what follows the document still counts.
        {"a tree, a zero byte and more", std::string("{\"nodes\":[]}\0garbage", 20), LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: parse error at line 1, column 13: a zero byte follows the "
         "document; expected end of input"},
        {"a number and a zero byte", std::string("123\0", 4), LoadResult::CannotParse,
         "Failed to parse blend graph file. Error: parse error at line 1, column 4: a zero byte follows the "
         "document; expected end of input"},
        // JSON but no blend tree: the default graph replaces it.
        {"document is an array", "[1]", LoadResult::Failed,
         "[json.exception.type_error.305] cannot use operator[] with a string argument with array"},
        {"unknown type", R"({"nodes":[{"id":1,"pos":[0,0],"type":"Anim"}]})", LoadResult::Failed, "Node has unknown type.",
         "node 1 in the file, at (0, 0), has the type \"Anim\", which is no node type Pelmora knows"},
        {"type not a string", R"({"nodes":[{"id":1,"pos":[0,0]}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be string, but is null"},
        {"no id", R"({"nodes":[{"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is null"},
        {"boolean id", R"({"nodes":[{"id":true,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is boolean"},
        {"no pos", R"({"nodes":[{"id":1,"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is null"},
        {"short pos", R"({"nodes":[{"id":1,"pos":[0],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is null"},
        {"pos an object", R"({"nodes":[{"id":1,"pos":{"x":0},"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.305] cannot use operator[] with a numeric argument with object"},
        {"pos a string element", R"({"nodes":[{"id":1,"pos":[0,"1"],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is string"},
        {"node id past the limit", R"({"nodes":[{"id":2147483648,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[N] Node ID exceeds maximum value.", "node id 2147483648 is above 2147483647, the largest"},
        {"negative node id", R"({"nodes":[{"id":-1,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[N] Node ID exceeds maximum value.",
         "node id -1 is negative: node ids are whole numbers from 1 to 2147483647"},
        {"negative fractional node id", R"({"nodes":[{"id":-1.5,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[N] Node ID exceeds maximum value.",
         "node id -1.5 is negative: node ids are whole numbers from 1 to 2147483647"},
        {"huge fractional node id", R"({"nodes":[{"id":1e300,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[N] Node ID exceeds maximum value.", "node id 1e+300 is above 2147483647, the largest"},
        {"pins past the limit", R"({"nodes":[{"id":2147483647,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[P] Node ID exceeds maximum value.",
         "the pins take the ids after the largest node id, 2147483647, and would pass 2147483647, the largest"},
        {"links past the limit",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim"},{"id":2147483642,"inputs":{"input":[1,"output"]},"pos":[0,0],"type":"actor"}]})",
         LoadResult::Failed, "[L] Link ID exceeds maximum value."},
        {"node id 0", R"({"nodes":[{"id":0,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed, "Node ID 0 is not valid."},
        {"node id cut to 0", R"({"nodes":[{"id":0.5,"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "Node ID 0 is not valid."},
        {"node id twice",
         R"({"nodes":[{"id":3,"pos":[0,0],"type":"actor"},{"id":3,"pos":[0,0],"type":"base_pose"}]})",
         LoadResult::Failed, "Node ID 3 is used by more than one node."},
        {"float value beyond a float", R"({"nodes":[{"id":1,"pos":[0,0],"type":"fixed_val","values":{"val":-1e39}}]})",
         LoadResult::Failed, "Value of \"val\" is not a finite number."},
        {"integer value beyond an integer",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim","values":{"syncId":1e10}}]})", LoadResult::Failed,
         "Value of \"syncId\" is out of range."},
        {"boolean value from a number",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"get_bone_pos","values":{"ms":1}}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be boolean, but is number"},
        {"text value from a number", R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim","values":{"file":1}}]})",
         LoadResult::Failed, "[json.exception.type_error.302] type must be string, but is number"},
        {"pair null", R"({"nodes":[{"id":1,"inputs":{"input":null},"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is null"},
        {"pair too short", R"({"nodes":[{"id":1,"inputs":{"input":[1]},"pos":[0,0],"type":"actor"}]})",
         LoadResult::Failed, "[json.exception.type_error.302] type must be string, but is null"},
        {"pair a scalar", R"({"nodes":[{"id":1,"inputs":{"input":5},"pos":[0,0],"type":"actor"}]})", LoadResult::Failed,
         "[json.exception.type_error.305] cannot use operator[] with a numeric argument with number"},
        // Frames are read as strictly as nodes.
        {"frame without a size", R"({"frames":[{"pos":[0,0],"title":"A"}],"nodes":null})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be number, but is null"},
        {"frame of no size", R"({"frames":[{"pos":[0,0],"size":[0,10]}],"nodes":null})", LoadResult::Failed,
         "Frame size must be positive."},
        {"frame title a number", R"({"frames":[{"pos":[0,0],"size":[9,9],"title":5}],"nodes":null})", LoadResult::Failed,
         "[json.exception.type_error.302] type must be string, but is number"},
        {"frame colour past 255", R"({"frames":[{"color":[0,256,0],"pos":[0,0],"size":[9,9]}],"nodes":null})",
         LoadResult::Failed, "Frame \"color\" must be three numbers from 0 to 255."},
        {"frame beyond a float", R"({"frames":[{"pos":[1e39,0],"size":[9,9]}],"nodes":null})", LoadResult::Failed,
         "Frame pos is not a finite number."},
        {"failure in the third node",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"},{"id":2,"pos":[0,0],"type":"actor"},{"id":3,"type":"actor"}]})",
         LoadResult::Failed, "[json.exception.type_error.302] type must be number, but is null"},
    };
    // Every caller gets the same table, in every source file that includes this header, because
    // the function is inline. It lives until the program exits, so references to its rows may be
    // kept until then.
    return cases;
}

// Documents of unusual shapes, well-formed or not, some readable.
inline const std::vector<const char*>& UnusualDocuments()
{
    // Repeated keys make the choice of copy visible. In the node with two ids, taking the last of
    // each key gives node 7 at (5, 6) with val 2, while taking the first gives node 1 of type
    // "Anim", which RefusedFiles lists as unknown. The pair of nodes with id 3 where the second is
    // an "Anim" has two faults, so its outcome shows which check comes first. The bytes EF BB BF
    // are a UTF-8 byte order mark ahead of a sound document.
    static const std::vector<const char*> documents = {
        R"({"version":1,"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[3,4],"type":"actor"}]})",
        R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}],"nodes":null})",
        R"({"nodes":null,"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}]})",
        R"({"nodes":[{"id":1,"id":7,"pos":[0,0],"pos":[5,6],"type":"Anim","type":"fixed_val","values":{"val":1,"val":2}}]})",
        R"({"extra":[[{"nodes":[{"id":9}]}],{"a":{"b":[]}}],"nodes":[[{"id":1}],{"id":2,"pos":[0,0],"type":"base_pose","x":[[{}]]},{},7]})",
        R"({"nodes":5})",
        R"({"nodes":{"a":{"id":1,"pos":[0,0],"type":"base_pose"}}})",
        "\xEF\xBB\xBF" R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}]})",
        // A good node that moves an old node's id, then no JSON: nothing of the file may stay.
        R"({"nodes":[{"id":1,"pos":[500,500],"type":"anim"}],)",
        R"({"nodes":[{"id":1,"pos":[500,500],"type":"anim"}]} trailing)",
        // A node that fails, then no JSON: the parse error is the one reported.
        R"({"nodes":[{"id":1,"pos":[0,0],"type":"Anim"},{"id":2,)",
        R"({"nodes":[{"id":1,"pos":[0,0],"type":"Anim"},{"id":2}]})",
        R"({"nodes":[{"id":3,"pos":[0,0],"type":"actor"},{"id":3,"pos":[0,0],"type":"Anim"}]})",
        R"({"nodes":[{"id":3,"pos":[0,0],"type":"actor"},{"id":3,"pos":[0,0],"type":"actor"}]})",
        R"([{"nodes":[]}])",
        // Frames: kept whole while the nodes stream past, in any place and shape.
        R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}],"frames":[{"title":"A","size":[9,9],"pos":[1,2],"x":[{}]},7,null]})",
        R"({"frames":{"b":{"pos":[0,0],"size":[3,4],"color":[1,2,3]}},"nodes":[]})",
        R"({"frames":null,"nodes":[]})",
        R"({"frames":[{"pos":[0,0],"size":[3,4]}],"frames":[]})",
        R"({"frames":[{"pos":[0,0],"size":[-3,4]}],"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}]})",
        "null",
        R"("nodes")",
    };
    // The entries are plain C strings, so a text with a zero byte inside would be cut short here.
    // Such a text belongs in RefusedFiles, whose strings carry their length.
    return documents;
}
