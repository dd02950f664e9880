// --git-setup: one command that sets a git repository up for blend trees, as
// the README's manual lines do, with the absolute path of the program that
// runs it: the ".gitattributes" line, and in the repository's configuration
// the diff textconv, the merge driver and the merge tool. Running it again
// changes nothing; settings of these names made by hand are brought in line.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

// The program's path quoted for the shell through which git runs commands
// (sh, on Windows too): in single quotes, a quote in it escaped.
std::string ShellQuoted(const std::string& text);

// Sets up the repository that `folder` (the current folder when empty) is
// in, for commands that start `program`. Says on `out` what it changed; 0,
// or 1 with the reason on `err` when `folder` is in no repository or a file
// cannot be written.
int SetUpGit(const std::string& folder, const std::filesystem::path& program, std::ostream& out, std::ostream& err);

// `config` (the text of a git configuration file) with `key` of section
// `section` and subsection `subsection` set to `value`: the first such key
// replaced, or the key added at the end of the section, or the section added
// at the end. Unchanged when the key already reads so.
std::string WithGitSetting(const std::string& config, const std::string& section, const std::string& subsection,
                           const std::string& key, const std::string& value);
