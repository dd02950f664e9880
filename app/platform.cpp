/*
 * Holds the one installed Platform, built on first use and replaced whole by SetPlatform.
 */
#include "platform.h"

#include <utility>

namespace {

Platform& Installed()
{
    static Platform platform;
    return platform;
}

} // namespace

Platform& CurrentPlatform() { return Installed(); }

void SetPlatform(Platform platform) { Installed() = std::move(platform); }
