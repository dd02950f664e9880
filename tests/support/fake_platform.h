// The quietest desktop: errors go nowhere, every dialog is cancelled, no font
// is installed and the clock stands at the epoch. Tests and benchmarks that
// need more replace single services of it.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "platform.h"

inline Platform FakePlatform()
{
    Platform fake;
    fake.showError = [](const std::string&) {};
    fake.showFileDialog = [](bool, const std::filesystem::path&, const std::filesystem::path&) {
        return std::filesystem::path();
    };
    fake.systemFont = [](const char*) { return FontBytes{}; };
    fake.now = [] { return std::time_t(0); };
    return fake;
}
