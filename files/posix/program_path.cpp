/*
 * Follows the /proc/self/exe link; any failure, such as no /proc, gives an empty path.
 */
#include "program_path.h"

#include <system_error>

std::filesystem::path RunningProgramPath()
{
    std::error_code failed;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : path;
}
