/*
 * Finds the git repository around a folder and edits two text files so that git calls this program
 * for blend trees: the attributes file at its top and its configuration. SetUpGit drives the work:
 * FindRepository gives both places, then WithGitSetting is applied to one string, each call taking
 * the text the last one returned, and Update writes a file only when its text differs. The
 * configuration is handled line by line, so comments and other settings pass through. The
 * attributes go first: a failed write there ends the run before the configuration is touched.
 */
#include "git_setup.h"

#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "blend_file.h"
#include "arguments.h"
#include "file_access.h"

namespace fs = std::filesystem;

namespace {

const char* const kAttributes = "*.bt diff=pelmora merge=pelmora";

std::string_view Trimmed(std::string_view text)
{
    // A carriage return counts as blank here, so a line from a file with CRLF endings compares
    // equal to the same line without one.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The section a line opens, as [name "subsection"] or [name.subsection]:
// the name in lower case (git ignores its case) and the subsection.
bool SectionOf(std::string_view line, std::string& name, std::string& subsection)
{
    line = Trimmed(line);
    if (line.empty() || line.front() != '[')
        return false;
    std::string_view inside = line.substr(1);
    // The quoted form keeps the case of the subsection and the dotted form lowers it: [Diff "Ab"]
    // gives "diff" and "Ab", while [Diff.Ab] gives "diff" and "ab".
    if (const size_t quote = inside.find('"'); quote != std::string_view::npos)
    {
        name = Lowered(Trimmed(inside.substr(0, quote)));
        subsection.clear();
        // A backslash stands for the character after it, which undoes the escapes of QuotedValue:
        // a\"b in the file is read as a"b.
        for (size_t i = quote + 1; i < inside.size() && inside[i] != '"'; ++i)
            subsection += inside[i] == '\\' && i + 1 < inside.size() ? inside[++i] : inside[i];
        return true;
    }
    inside = inside.substr(0, inside.find(']'));
    const size_t dot = inside.find('.');
    name = Lowered(Trimmed(inside.substr(0, dot)));
    subsection = dot == std::string_view::npos ? std::string() : Lowered(inside.substr(dot + 1));
    return true;
}

// The key a line sets, in lower case; empty for a comment, a blank line or a header.
std::string KeyOf(std::string_view line)
{
    line = Trimmed(line);
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[')
        return {};
    // Cutting at the first blank or '=' makes "textConv = x" and "textconv=x" the same key; a line
    // with neither is a key as a whole.
    return Lowered(Trimmed(line.substr(0, line.find_first_of("= \t"))));
}

// A value in double quotes, so that git keeps it whole: '#' and ';' start no
// comment there, and a backslash or a quote is escaped.
std::string QuotedValue(const std::string& value)
{
    std::string quoted = "\"";
    for (const char c : value)
    {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line break opens no further line: "a\n" gives one line, "a\n\nb" gives three, the
    // middle one empty.
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Ends every line with a line break, so a text whose last line had none gains one.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

// The repository's top folder (where ".git" is) at or above `folder`, and
// the configuration file it uses; false when there is none.
bool FindRepository(const fs::path& folder, fs::path& top, fs::path& config)
{
    std::error_code failed;
    for (top = folder;; top = top.parent_path())
    {
        if (fs::exists(top / ".git", failed))
            break;
        // The root is its own parent, which ends the climb.
        if (top == top.parent_path())
            return false;
    }
    fs::path gitDir = top / ".git";
    if (!fs::is_directory(gitDir, failed))
    {
        // A worktree or a submodule: ".git" is a file naming the real folder.
        std::string text;
        if (!ReadWholeFile(gitDir, text))
            return false;
        const std::string_view line = Trimmed(std::string_view(text).substr(0, text.find('\n')));
        if (line.substr(0, 7) != "gitdir:")
            return false;
        // Joining resolves a relative name against the folder that holds the ".git" file; an
        // absolute name replaces `top` altogether.
        gitDir = (top / fs::u8path(std::string(Trimmed(line.substr(7))))).lexically_normal();
    }
    // A worktree shares the configuration of the repository it belongs to.
    std::string common;
    // With gitDir /r/.git/worktrees/w and "../.." in commondir, this gives /r/.git. Without such a
    // file gitDir stays as it is.
    if (ReadWholeFile(gitDir / "commondir", common))
        gitDir = (gitDir / fs::u8path(std::string(Trimmed(std::string_view(common).substr(0, common.find('\n'))))))
                     .lexically_normal();
    config = gitDir / "config";
    return true;
}

// Writes `text` to `path` unless it holds it already; false, told on `err`, when it cannot.
bool Update(const fs::path& path, const std::string& before, const std::string& text, bool& changed,
            std::ostream& err)
{
    if (text == before)
        return true;
    if (const FileResult written = ReplaceFileContents(path, text); !written)
    {
        err << path.u8string() << ": Failed to save file.\n" << path.u8string() << ": " << written.reason << '\n';
        return false;
    }
    // Set only after a successful write and never cleared, so one flag passed to several calls
    // tells whether any of them wrote.
    changed = true;
    return true;
}

} // namespace

// Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string WithGitSetting(const std::string& config, const std::string& section, const std::string& subsection,
                           const std::string& key, const std::string& value)
{
    std::vector<std::string> lines = Lines(config);
    const std::string wanted = "\t" + key + " = " + QuotedValue(value);
    const std::string sectionName = Lowered(section), keyName = Lowered(key);
    bool inSection = false;
    // sectionEnd is the index after the last line of the section that is not blank. With the
    // header at 0, a key at 1, a blank line at 2 and the next header at 3, it ends as 2, so a new
    // key goes above the blank line. If the section occurs more than once, the last occurrence
    // decides.
    size_t sectionEnd = 0, keyLine = 0;
    bool found = false, sectionFound = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string name, sub;
        if (SectionOf(lines[i], name, sub))
        {
            inSection = name == sectionName && sub == subsection;
            if (inSection)
            {
                sectionFound = true;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!found && KeyOf(lines[i]) == keyName)
        {
            found = true;
            keyLine = i;
        }
        if (!Trimmed(lines[i]).empty())
            sectionEnd = i + 1;
    }
    if (found)
    {
        // Returning `config` itself, not the joined lines, keeps a missing final line break from
        // counting as a change.
        if (lines[keyLine] == wanted)
            return config;
        lines[keyLine] = wanted;
    }
    else if (sectionFound)
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), wanted);
    else
    {
        lines.push_back("[" + section + " " + QuotedValue(subsection) + "]");
        lines.push_back(wanted);
    }
    return Joined(lines);
}

int SetUpGit(const std::string& folder, const fs::path& program, std::ostream& out, std::ostream& err)
{
    std::error_code failed;
    const fs::path start = fs::absolute(folder.empty() ? fs::current_path(failed) : ArgumentPath(folder), failed);
    fs::path top, configPath;
    if (failed || !FindRepository(start, top, configPath))
    {
        err << "pelmora: " << (folder.empty() ? start.u8string() : folder) << " is not in a git repository\n";
        return 1;
    }
    if (program.empty())
    {
        err << "pelmora: the system does not say where this program is\n";
        return 1;
    }

    bool changed = false;
    std::string attributes;
    ReadWholeFile(top / ".gitattributes", attributes);
    bool listed = false;
    for (const std::string& line : Lines(attributes))
        listed = listed || Trimmed(line) == kAttributes;
    // A last line without a line break gets one first, or the new entry would run into it.
    if (!listed && !Update(top / ".gitattributes", attributes,
                           attributes + (attributes.empty() || attributes.back() == '\n' ? "" : "\n") + kAttributes + "\n",
                           changed, err))
        return 1;

    const std::string pelmora = ShellQuoted(program.generic_u8string());
    std::string config;
    ReadWholeFile(configPath, config);
    // The settings gather in `updated` while `config` keeps the text as read, so that Update can
    // compare the two and write once for all of them.
    std::string updated = config;
    updated = WithGitSetting(updated, "diff", "pelmora", "textconv", pelmora + " --text");
    updated = WithGitSetting(updated, "merge", "pelmora", "name", "Pelmora blend trees");
    // Git puts the names of its temporary files for %O (base), %A (ours) and %B (theirs), and
    // takes the merged result from %A, hence the output there.
    updated = WithGitSetting(updated, "merge", "pelmora", "driver", pelmora + " --merge %O %A %B -o %A");
    // The shell fills in these variables; the double quotes keep a file name with spaces one
    // argument. QuotedValue escapes them for the configuration.
    updated = WithGitSetting(updated, "mergetool", "pelmora", "cmd",
                             pelmora + " --mergetool \"$BASE\" \"$LOCAL\" \"$REMOTE\" \"$MERGED\"");
    // Makes git go by the exit code of the tool to know whether the merge was settled.
    updated = WithGitSetting(updated, "mergetool", "pelmora", "trustExitCode", "true");
    if (!Update(configPath, config, updated, changed, err))
        return 1;

    out << (changed ? "set up " : "already set up: ") << top.u8string()
        << (changed ? " for blend trees (.gitattributes and the repository's configuration)\n" : "\n");
    return 0;
}
