// The operating system's own words for the failures the tests provoke, as
// the reasons in error texts quote them (Wine words some of them its own way).
#pragma once

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
inline const std::string kNoSuchFile = std::system_category().message(ERROR_FILE_NOT_FOUND);
#else
#include <cerrno>
#include <cstring>
inline const std::string kNoSuchFile = std::strerror(ENOENT);
inline const std::string kNameTooLong = std::strerror(ENAMETOOLONG);
#endif
