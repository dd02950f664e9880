// Files that opening in the editor and --check both refuse, each with the
// text of the editor's "Error" box, which --check prints after the name:
// made in `folder`, or named there.
#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "system_reasons.h"

// Builds a table of paths paired with the exact error text expected for each, creating most of the
// files on disk as it goes. A caller passes an existing, writable folder, fresh for each call, and
// must keep it until the paths have been tried. Each expected text embeds the very path string it
// is paired with wherever the message names the file, so both come from `folder`. A few entries
// are not made here: a name left absent, a file of the test data and a system device. Windows gets
// four cases fewer.
inline std::vector<std::pair<std::string, std::string>> RefusedFiles(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    // Returns the path, so a table entry can create its file and name it in one expression.
    // WriteFileBytes reports no failure, so a failed write would only show later as a different
    // error text.
    const auto Write = [&folder](const std::string& name, const std::string& bytes) {
        WriteFileBytes(folder / name, bytes);
        return (folder / name).string();
    };
    // Throws if `folder` itself does not exist, before the unchecked writes below could fail
    // silently.
    fs::create_directory(folder / "folder.bt");
    const std::string missing = (folder / "missing.bt").string(), folderFile = (folder / "folder.bt").string();
    // A name of 5003 characters, past the 255 that common file systems allow.
    const std::string longName = (folder / (std::string(5000, 'n') + ".bt")).string();
    // Contents with zero bytes pass their length explicitly (6, 4 and 23), since a string built
    // from the bare literal would end at the first zero: "{" alone for utf16-no-mark.bt.
    std::vector<std::pair<std::string, std::string>> cases = {
        {missing, "Failed to open file.\n" + missing + ": " + kNoSuchFile},
        {folderFile, "Failed to open file.\n" + folderFile + ": is a folder"},
        {Write("utf16.bt", std::string("\xFF\xFE{\0}\0", 6)),
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 1: "
         "syntax error while parsing value - invalid literal; last read: '\xEF\xBF\xBD'\n" +
             (folder / "utf16.bt").string() + ": is UTF-16: blend-tree files are UTF-8"},
        {Write("utf16-no-mark.bt", std::string("{\0}\0", 4)),
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 2: "
         "syntax error while parsing object key - unexpected end of input; expected string literal\n" +
             (folder / "utf16-no-mark.bt").string() + ": is UTF-16: blend-tree files are UTF-8"},
        {Write("stray.bt", std::string("{\"nodes\":null}\n\0garbage", 23)),
         "Failed to parse blend graph file. Error: parse error at line 2, column 1: a zero byte follows the document; "
         "expected end of input"},
        {Write("empty.bt", ""),
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 1: "
         "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {std::string(PELMORA_TEST_DATA) + "/malformed.bt",
         "Failed to parse blend graph file. Error: [json.exception.parse_error.101] parse error at line 1, column 51: "
         "syntax error while parsing object - unexpected end of input; expected '}'"},
        {Write("unknown.bt", R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim"},{"id":2,"pos":[16,-2.5],"type":"Anim"}]})"),
         "Failed to load blend graph file. Error: Node has unknown type.\n" + (folder / "unknown.bt").string() +
             R"(: node 2 in the file, at (16, -2.5), has the type "Anim", which is no node type Pelmora knows)"},
        // Read whole, not streamed, as a document with "nodes" not first is.
        {Write("unknown-late.bt", R"({"version":1,"nodes":{"a":{"id":1,"type":"blend_3d"}}})"),
         "Failed to load blend graph file. Error: Node has unknown type.\n" + (folder / "unknown-late.bt").string() +
             R"(: node 1 in the file has the type "blend_3d", which is no node type Pelmora knows)"},
        {Write("nopos.bt", R"({"nodes":[{"id":1,"type":"actor"}]})"),
         "Failed to load blend graph file. Error: [json.exception.type_error.302] type must be number, but is null"},
    };
    // The id is 2^31 - 1, so the node itself still fits, but its first pin would need 2147483648.
    const std::string pins = Write("pins.bt", R"({"nodes":[{"id":2147483647,"pos":[0,0],"type":"actor"}]})");
    cases.emplace_back(pins, "Failed to load blend graph file. Error: [P] Node ID exceeds maximum value.\n" + pins +
                                 ": the pins take the ids after the largest node id, 2147483647, and would pass "
                                 "2147483647, the largest");
#ifndef _WIN32
    // Never read: one would block for good, one never ends, one is far too big.
    const std::string fifo = (folder / "pipe.bt").string();
    // mkfifo fails on a name that exists, so a second call with the same folder fails here.
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Write("huge.bt", "");
    // 1073741825 bytes, one more than the limit. resize_file needs an existing file, hence the
    // empty write first.
    fs::resize_file(huge, (std::uintmax_t(1) << 30) + 1); // sparse: costs no disk
    cases.emplace_back(longName, "Failed to open file.\n" + longName + ": " + kNameTooLong);
    for (const std::string& refused : {fifo, std::string("/dev/zero")})
        cases.emplace_back(refused, "Failed to open file.\n" + refused +
                                        ": is not a regular file (a pipe, a device or a socket)");
    cases.emplace_back(huge, "Failed to open file.\n" + huge + ": larger than 1 GiB, the limit");
#endif
    return cases;
}
