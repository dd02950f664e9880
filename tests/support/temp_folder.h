// Fresh folders for a test's files under the system's temporary folder, on
// any system.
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
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    // A name nobody else holds: create_directory refuses one that exists.
    for (int attempt = 0; attempt < 100 && !base.empty(); ++attempt)
    {
        const std::filesystem::path folder = base / (prefix + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder, error))
            return folder;
    }
    return {};
}

// A MakeTempFolder that is removed with all it holds when the test ends.
class TempFolder
{
public:
    explicit TempFolder(const char* prefix = "pelmora-test") : path_(MakeTempFolder(prefix)) {}
    ~TempFolder()
    {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};
