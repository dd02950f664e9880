// Where the running program's file is, for tools that write commands which
// start it again (git's configuration). One implementation per operating
// system, in posix/ and windows/.
#pragma once

#include <filesystem>

// The absolute path of the running program's file; empty when the system
// does not say.
std::filesystem::path RunningProgramPath();
