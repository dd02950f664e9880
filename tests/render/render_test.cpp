// --render for real, on either desktop: off screen through OpenGL (SDL's
// off-screen driver and EGL on Linux, a hidden window and WGL on Windows),
// the desktop's fonts, and a PNG file read back pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include "stb_image.h"

#include "blend_file.h"
#include "catalogue.h"
#include "editor.h"
#include "file_bytes.h"
#include "render_picture.h"
#include "system_reasons.h"
#include "temp_folder.h"

namespace {

struct Picture
{
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};

    const stbi_uc* At(int x, int y) const { return pixels.get() + (static_cast<size_t>(y) * width + x) * 4; }
};

Picture ReadPng(const std::filesystem::path& path)
{
    Picture picture;
    int channels = 0;
    const std::string bytes = FileBytes(path);
    picture.pixels.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &picture.width, &picture.height,
                                               &channels, 4));
    return picture;
}

float Hue(float r, float g, float b)
{
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high == low)
        return 0.0f;
    float hue = high == r ? (g - b) / (high - low) : high == g ? 2.0f + (b - r) / (high - low) : 4.0f + (r - g) / (high - low);
    hue *= 60.0f;
    return hue < 0 ? hue + 360.0f : hue;
}

// A pixel of a vivid colour of this hue: a node header drawn in it, shaded as
// the canvas shades it, and not the grey of the canvas and node bodies.
bool SameHue(const stbi_uc* pixel, const ImVec4& color)
{
    const float r = pixel[0] / 255.0f, g = pixel[1] / 255.0f, b = pixel[2] / 255.0f;
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high < 0.25f || (high - low) / high < 0.5f)
        return false;
    const float difference = std::fabs(Hue(r, g, b) - Hue(color.x, color.y, color.z));
    return std::min(difference, 360.0f - difference) < 12.0f;
}

struct Box
{
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int count = 0;
};

// Where the header bands of this colour are: runs of its pixels at least 40
// wide, so that pin icons and links of the same colour do not count.
Box Find(const Picture& picture, const ImVec4& color)
{
    const int kMinRun = 40;
    Box box;
    for (int y = 0; y < picture.height; ++y)
    {
        int run = 0;
        for (int x = 0; x <= picture.width; ++x)
        {
            if (x < picture.width && SameHue(picture.At(x, y), color))
            {
                ++run;
                continue;
            }
            if (run >= kMinRun)
            {
                box.left = std::min(box.left, x - run);
                box.right = std::max(box.right, x - 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                box.count += run;
            }
            run = 0;
        }
    }
    return box;
}

class RenderTest : public ::testing::Test
{
protected:
    TempFolder folder{"pelmora-render"};

    int Render(const std::string& file, const std::string& output, int width, int height, std::string& err)
    {
        CommandLine request;
        request.command = Command::Render;
        request.files = {file};
        request.output = output;
        request.width = width;
        request.height = height;
        std::ostringstream stream;
        const int code = RenderGraphPicture(request, stream);
        err = stream.str();
        return code;
    }
};

// The default graph: "Full Animation" (green header) on the left, "Actor"
// (red header) on the right, at one height, both framed as F frames them.
TEST_F(RenderTest, TheDefaultGraphShowsItsNodeHeadersWhereTheNodesAre)
{
    const std::string file = (folder / "default.bt").u8string();
    {
        Editor graph;
        WriteFileBytes(folder / "default.bt", BlendGraphText(graph));
    }
    const std::string output = (folder / "default.png").u8string();
    std::string err;
    ASSERT_EQ(Render(file, output, 800, 600, err), 0) << err;
    EXPECT_EQ(err, "");

    const Picture picture = ReadPng(folder / "default.png");
    ASSERT_NE(picture.pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);

    const Box anim = Find(picture, FindNodeType("anim")->color);
    const Box actor = Find(picture, FindNodeType("actor")->color);
    ASSERT_GT(anim.count, 1000) << "no Full Animation header";
    ASSERT_GT(actor.count, 1000) << "no Actor header";
    EXPECT_LT(anim.right, 400);
    EXPECT_GT(actor.left, 400);
    EXPECT_NEAR(anim.top, actor.top, 2);
    // Framed: as far from the left edge as from the right one, with room to spare.
    EXPECT_NEAR(anim.left, picture.width - 1 - actor.right, 3);
    EXPECT_GT(anim.left, 10);
    EXPECT_LT(anim.left, 80);
}

TEST_F(RenderTest, AFileTheEditorRefusesGivesNoPicture)
{
    const std::string output = (folder / "missing.png").u8string();
    const std::string file = (folder / "missing.bt").u8string();
    std::string err;
    EXPECT_EQ(Render(file, output, 64, 64, err), 1);
    EXPECT_EQ(err, file + ": Failed to open file.\n" + file + ": " + kNoSuchFile + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.png"));
}

// The desktop's state folder, where recovery copies live, moved into `base`
// for a test: $XDG_STATE_HOME on Linux, %LOCALAPPDATA% on Windows.
class StateFolderIn
{
public:
    explicit StateFolderIn(const std::filesystem::path& base)
    {
        const char* old = std::getenv(kVariable);
        saved_ = old ? old : "";
        Set(base.u8string());
    }
    ~StateFolderIn() { Set(saved_); }
    StateFolderIn(const StateFolderIn&) = delete;
    StateFolderIn& operator=(const StateFolderIn&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "LOCALAPPDATA";
    static void Set(const std::string& value) { _wputenv_s(L"LOCALAPPDATA", std::filesystem::u8path(value).c_str()); }
#else
    static constexpr const char* kVariable = "XDG_STATE_HOME";
    static void Set(const std::string& value) { setenv(kVariable, value.c_str(), 1); }
#endif
    std::string saved_;
};

// Every file of a folder with its bytes and time of writing.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Contents(const std::filesystem::path& folder)
{
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().u8string()] = {FileBytes(entry.path()), entry.last_write_time()};
    return files;
}

// Drawing a picture is no editing session: the copy an editor left (its
// unsaved work) is neither moved, nor replaced, nor joined by one of the picture's.
TEST_F(RenderTest, DrawingLeavesTheRecoveryCopiesAlone)
{
    const StateFolderIn state(folder.Path());
#ifdef _WIN32
    const std::filesystem::path copies = folder / "Pelmora";
#else
    const std::filesystem::path copies = folder / "pelmora";
#endif
    std::filesystem::create_directories(copies);
    WriteFileBytes(copies / "recovery.bt", R"({"nodes":[{"id":1,"pos":[4.0,8.0],"type":"base_pose"}],"version":1})");
    WriteFileBytes(copies / "recovery-path.txt", "/rigs/unsaved.bt");
    const auto before = Contents(copies);
    WriteFileBytes(folder / "drawn.bt", R"({"nodes":[{"id":1,"pos":[0.0,0.0],"type":"anim"}],"version":1})");
    for (int run = 0; run < 2; ++run)
    {
        std::string err;
        ASSERT_EQ(Render((folder / "drawn.bt").u8string(), (folder / "drawn.png").u8string(), 64, 64, err), 0) << err;
    }
    EXPECT_EQ(Contents(copies), before);
}

} // namespace
