// Where the Linux desktop keeps the recovery copy: the XDG state folder.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "desktop.h"

namespace {

// Sets a variable (nullopt: unsets it) for the test's duration.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied before Set runs, because changing the environment may invalidate
        // the pointer from getenv.
        if (const char* old = std::getenv(name))
            old_ = old;
        Set(value);
    }
    // A variable that was not set before is unset again, not left as an empty string.
    ~ScopedEnv() { Set(old_); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StateFolderTest, FollowsXdgStateHomeThenHome)
{
    struct Case
    {
        std::optional<std::string> state, home;
        std::string folder;
    };
    // An empty or relative XDG_STATE_HOME counts as unset and falls back to HOME. Without a usable
    // HOME the folder is empty.
    const Case cases[] = {
        {"/x/state", "/home/ann", "/x/state/pelmora"},
        {std::nullopt, "/home/ann", "/home/ann/.local/state/pelmora"},
        {"", "/home/ann", "/home/ann/.local/state/pelmora"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/pelmora"},
        {std::nullopt, std::nullopt, ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        ScopedEnv state("XDG_STATE_HOME", c.state);
        ScopedEnv home("HOME", c.home);
        const Platform desktop = MakeDesktopPlatform([] { return false; });
        ASSERT_TRUE(desktop.stateFolder);
        EXPECT_EQ(desktop.stateFolder().string(), c.folder);
    }
}

} // namespace
