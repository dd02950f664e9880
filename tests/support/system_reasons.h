// The operating system's own words for the failures the tests provoke, as
// the reasons in error texts quote them.
#pragma once

#ifdef _WIN32
inline const char* const kNoSuchFile = "The system cannot find the file specified.";
inline const char* const kNameTooLong = "The filename, directory name, or volume label syntax is incorrect.";
#else
inline const char* const kNoSuchFile = "No such file or directory";
inline const char* const kNameTooLong = "File name too long";
#endif
