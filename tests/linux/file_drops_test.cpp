/*
 * Checks how a sequence of SDL drop events becomes a single path in the global pendingOpenPath.
 * DropEvent builds one event, Drop wraps its files in a begin and a complete event, and the tests
 * read the path after FileDrops has handled them. The first file wins until its drop completes;
 * the next drop may then replace it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "app.h"
#include "file_drops.h"

namespace {

SDL_Event DropEvent(Uint32 type, const char* file = nullptr)
{
    SDL_Event event{};
    event.type = type;
    if (file)
    {
        // The handler frees the name as SDL's own events require.
        event.drop.file = static_cast<char*>(SDL_malloc(std::strlen(file) + 1));
        std::strcpy(event.drop.file, file);
    }
    return event;
}

class FileDropsTest : public ::testing::Test
{
protected:
    // The path is a global that outlives the fixture, so it is cleared on both sides of a test.
    void SetUp() override { pendingOpenPath.clear(); }
    void TearDown() override { pendingOpenPath.clear(); }

    void Drop(std::initializer_list<const char*> files)
    {
        drops.Handle(DropEvent(SDL_DROPBEGIN));
        for (const char* file : files)
            drops.Handle(DropEvent(SDL_DROPFILE, file));
        drops.Handle(DropEvent(SDL_DROPCOMPLETE));
    }

    FileDrops drops;
};

} // namespace

TEST_F(FileDropsTest, OnlyTheFirstFileOfADropIsTaken)
{
    Drop({"/rigs/walk.bt", "/rigs/run.bt", "/rigs/idle.bt"});
    EXPECT_EQ(pendingOpenPath, "/rigs/walk.bt");
}

TEST_F(FileDropsTest, ALaterDropReplacesAnUntakenPath)
{
    pendingOpenPath = "/from/command/line.bt";
    Drop({"/rigs/first drop.bt"});
    Drop({"/rigs/Läufer.bt", "/rigs/other.bt"});
    EXPECT_EQ(pendingOpenPath, "/rigs/Läufer.bt");
}

TEST_F(FileDropsTest, DropsWithoutBeginEventsStillTakeTheFirstFile)
{
    drops.Handle(DropEvent(SDL_DROPFILE, "/a.bt"));
    drops.Handle(DropEvent(SDL_DROPFILE, "/b.bt"));
    EXPECT_EQ(pendingOpenPath, "/a.bt");
    // Completion alone ends the drop: /b.bt was ignored before it, and /c.bt is taken after it
    // without a begin event.
    drops.Handle(DropEvent(SDL_DROPCOMPLETE));
    drops.Handle(DropEvent(SDL_DROPFILE, "/c.bt"));
    EXPECT_EQ(pendingOpenPath, "/c.bt");
}

TEST_F(FileDropsTest, ADropOfTextOrNothingLeavesThePath)
{
    pendingOpenPath = "/kept.bt";
    Drop({});
    drops.Handle(DropEvent(SDL_DROPTEXT, "some text"));
    EXPECT_EQ(pendingOpenPath, "/kept.bt");
}
