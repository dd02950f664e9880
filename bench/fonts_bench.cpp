// Glyphs on demand.
//
//   fonts/rebuild/500  the build between frames after a frame showed 500 CJK
//                      characters new to the atlas: the fallback face found
//                      and read (from memory here), all three fonts rebuilt.
//                      Counters: the atlas texture's size and its bytes as
//                      the renderer uploads them (RGBA).
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>

#include "app.h"
#include "fake_platform.h"
#include "imgui_internal.h"
#include "platform.h"
#include "ui_fixture.h"

namespace {

FontBytes ReadFont(const char* path)
{
    FontBytes font;
    std::ifstream file(path, std::ios::binary);
    font.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return font;
}

void FontsRebuild(benchmark::State& state)
{
    // scripts/bootstrap installs both: fonts-liberation, fonts-wqy-microhei.
    const FontBytes arial = ReadFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    const FontBytes cjk = ReadFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    if (arial.data.empty() || cjk.data.empty())
    {
        state.SkipWithError("fonts-liberation or fonts-wqy-microhei is not installed");
        return;
    }
    Platform platform = FakePlatform();
    platform.systemFont = [&](const char*) { return arial; };
    platform.fallbackFaces = [](const char*, const std::u32string&) { return std::vector<std::string>{"cjk"}; };
    platform.fallbackFont = [&](const std::string&) { return cjk; };
    Shell shell;
    shell.platform = platform;

    const int count = static_cast<int>(state.range(0));
    std::string characters;
    for (int i = 0; i < count; ++i)
    {
        char utf8[5] = {};
        ImTextCharToUtf8(utf8, 0x4E00 + static_cast<unsigned int>(i));
        characters += utf8;
    }

    UiFixture ui(ImVec2(1280, 800));
    AttachShell(ui.Io(), shell);
    const auto body = [&] { AppFrame(ui.Io()); };
    int width = 0, height = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ui.Io().Fonts->Clear();
        AppInit(ui.Io());
        unsigned char* pixels = nullptr;
        ui.Io().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        statusText = characters;
        ui.Frame(body);
        state.ResumeTiming();

        benchmark::DoNotOptimize(AppUpdateFonts());

        state.PauseTiming();
        ui.Io().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height); // the renderer's upload, not timed
        AppShutdown();
        statusText.clear();
        state.ResumeTiming();
    }
    state.counters["atlasWidth"] = width;
    state.counters["atlasHeight"] = height;
    state.counters["textureMB"] = width * height * 4.0 / (1024.0 * 1024.0);
    SetPlatform(FakePlatform());
}

} // namespace

BENCHMARK(FontsRebuild)->Name("fonts/rebuild")->Arg(500)->Unit(benchmark::kMillisecond);
