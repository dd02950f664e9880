// The command line as Unicode text.
#pragma once

#include <string>
#include <vector>

// The program's arguments, the program's own name first, split as the C
// runtime would split them but without going through the ANSI code page, so
// that any file name arrives whole.
std::vector<std::wstring> CommandLineArguments();
