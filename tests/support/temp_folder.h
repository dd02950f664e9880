// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempFolder
{
public:
    explicit TempFolder(const char* prefix = "pelmora-test")
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        std::random_device random;
        // A name nobody else holds: create_directory refuses one that exists.
        for (int attempt = 0; attempt < 100 && path_.empty() && !base.empty(); ++attempt)
        {
            const std::filesystem::path candidate = base / (std::string(prefix) + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error))
                path_ = candidate;
        }
    }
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
