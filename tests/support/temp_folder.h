// A fresh folder for a test's files, on any system.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A new, empty folder in the system's temporary folder, its name starting
// with `prefix`; empty when none could be made.
inline std::filesystem::path MakeTempFolder(const std::string& prefix)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(folder, error))
            return folder;
    }
    return {};
}
