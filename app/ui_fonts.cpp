#include "ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imgui_internal.h"

// Dear ImGui builds its atlas with stb_truetype; we ask the same code which
// characters a face maps, in our own private copy.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "imstb_truetype.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// What a missing character draws as, in every font: a box of our own, as
// no face maps this character to anything but its replacement sign.
constexpr ImWchar kBoxCharacter = IM_UNICODE_CODEPOINT_INVALID;
constexpr unsigned int kLatin1End = 0x100; // the atlas always holds 0x20..0xFF
constexpr size_t kMaxFallbackFaces = 16;
constexpr float kMaxAtlasArea = 4096.0f * 4096.0f; // pixels, the glyphs of every font together

struct Face
{
    std::string name;                     // empty: the first face
    const unsigned char* bytes = nullptr; // the atlas's first copy, alive as long as the atlas
    std::vector<size_t> configs;          // its configurations in the atlas, one per font
    stbtt_fontinfo info{};
    std::vector<ImWchar> ranges;          // the characters this face gives the atlas, as Dear ImGui's pairs
    bool Has(unsigned int character) const { return stbtt_FindGlyphIndex(&info, static_cast<int>(character)) != 0; }
};

struct OurFont
{
    ImFont* font;
    float size;
    int boxRect;
};

bool ReadFace(Face& face, const unsigned char* bytes, int faceIndex)
{
    face.bytes = bytes;
    const int offset = stbtt_GetFontOffsetForIndex(bytes, faceIndex);
    return offset >= 0 && stbtt_InitFont(&face.info, bytes, offset) != 0;
}

// Sorted characters as Dear ImGui's glyph ranges: first..last pairs, then 0.
void SetRanges(std::vector<ImWchar>& ranges, const std::vector<ImWchar>& characters, bool latin1)
{
    ranges.clear();
    if (latin1)
        ranges.insert(ranges.end(), {0x0020, 0x00FF});
    for (const ImWchar c : characters)
    {
        if (!ranges.empty() && ranges.back() + 1 == c)
            ranges.back() = c;
        else
            ranges.insert(ranges.end(), {c, c});
    }
    ranges.push_back(0);
}

} // namespace

struct UiFontSources
{
    std::vector<std::unique_ptr<Face>> faces; // [0] the first face, then the fallbacks in order
    std::vector<OurFont> fonts;
};

UiFonts::UiFonts() : sources_(std::make_unique<UiFontSources>()), known_(0x10000 / 64, 0)
{
    for (unsigned int c = 0; c < kLatin1End; ++c)
        known_[c / 64] |= uint64_t(1) << (c % 64);
}

UiFonts::~UiFonts() = default;

ImFont* UiFonts::AddFont(ImFontAtlas& atlas, const FontBytes& bytes, float sizePixels)
{
    if (bytes.data.empty() || (atlas_ && atlas_ != &atlas))
        return nullptr;
    // The atlas keeps its own copy of the bytes; stb_truetype reads them in place.
    void* copy = IM_ALLOC(bytes.data.size());
    std::memcpy(copy, bytes.data.data(), bytes.data.size());
    Face face;
    if (!ReadFace(face, static_cast<const unsigned char*>(copy), bytes.faceIndex))
    {
        IM_FREE(copy);
        return nullptr;
    }
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.OversampleH = 2;
    config.OversampleV = 2;
    config.FontNo = bytes.faceIndex;
    const size_t configIndex = static_cast<size_t>(atlas.ConfigData.Size);
    ImFont* font = atlas.AddFontFromMemoryTTF(copy, static_cast<int>(bytes.data.size()), sizePixels, &config);
    if (!font)
        return nullptr;
    atlas_ = &atlas;
    if (sources_->faces.empty())
        sources_->faces.push_back(std::make_unique<Face>(face));
    sources_->faces.front()->configs.push_back(configIndex);

    // Unknown characters draw as a box that sits on the baseline like a capital.
    const float size = sizePixels;
    const int width = std::max(3, static_cast<int>(std::lround(size * 0.45f)));
    const int height = std::max(4, static_cast<int>(std::lround(size * 0.7f)));
    const float advance = std::round(size * 0.6f);
    const ImVec2 offset(std::round((advance - width) * 0.5f), std::round(size * 0.2f));
    const int boxRect = atlas.AddCustomRectFontGlyph(font, kBoxCharacter, width, height, advance, offset);
    font->FallbackChar = kBoxCharacter;
    sources_->fonts.push_back({font, sizePixels, boxRect});
    return font;
}

void UiFonts::Note(unsigned int c)
{
    if (c >= 0x10000)
        c = kBoxCharacter; // beyond what the atlas's characters can name: drawn as the box
    uint64_t& word = known_[c / 64];
    const uint64_t bit = uint64_t(1) << (c % 64);
    if (word & bit)
        return;
    word |= bit;
    pending_.push_back(static_cast<ImWchar>(c));
}

void UiFonts::Note(const char* text, const char* end)
{
    while (text < end)
    {
        if (static_cast<unsigned char>(*text) < 0x80)
        {
            ++text;
            continue;
        }
        unsigned int c = 0;
        text += ImTextCharFromUtf8(&c, text, end);
        Note(c);
    }
}

bool UiFonts::Update(const Platform& platform, const char* face)
{
    if (pending_.empty())
        return false;
    if (sources_->fonts.empty())
    {
        pending_.clear(); // no font of ours to give them to: the default font draws what it has
        return false;
    }
    std::vector<const Face*> faces;
    for (const auto& f : sources_->faces)
        faces.push_back(f.get());

    // The characters no face we have draws: the desktop may know one that does.
    std::u32string uncovered;
    for (const ImWchar c : pending_)
        if (c != kBoxCharacter && std::none_of(faces.begin(), faces.end(), [c](const Face* f) { return f->Has(c); }))
            uncovered.push_back(c);
    if (!uncovered.empty() && platform.fallbackFaces && platform.fallbackFont)
    {
        for (const std::string& name : platform.fallbackFaces(face, uncovered))
        {
            if (sources_->faces.size() > kMaxFallbackFaces)
                break;
            const bool known = std::any_of(sources_->faces.begin(), sources_->faces.end(),
                                           [&](const auto& f) { return f->name == name; });
            if (known || name.empty())
                continue;
            const FontBytes bytes = platform.fallbackFont(name);
            if (bytes.data.empty())
                continue;
            AddFallback(name, bytes);
        }
    }

    // The box is no character to look for; it only asks for one build, which paints it.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), kBoxCharacter), pending_.end());
    // Past what a texture of 4096 by 4096 holds, new characters draw as the box.
    float area = 0.0f;
    for (const OurFont& ours : sources_->fonts)
        area += (ours.size + 2.0f) * (ours.size + 2.0f);
    const size_t budget = static_cast<size_t>(kMaxAtlasArea / area);
    for (const ImWchar c : pending_)
        if (inUse_.size() < budget)
            inUse_.push_back(c);
    std::sort(inUse_.begin(), inUse_.end());
    pending_.clear();
    BuildAtlas();
    return true;
}

void UiFonts::AddFallback(const std::string& name, const FontBytes& bytes)
{
    // One copy of the bytes in the atlas per font; the first is the one we read.
    auto fallback = std::make_unique<Face>();
    fallback->name = name;
    for (const OurFont& ours : sources_->fonts)
    {
        void* copy = IM_ALLOC(bytes.data.size());
        std::memcpy(copy, bytes.data.data(), bytes.data.size());
        if (fallback->configs.empty() && !ReadFace(*fallback, static_cast<const unsigned char*>(copy), bytes.faceIndex))
        {
            IM_FREE(copy);
            return; // no font stb_truetype can read
        }
        ImFontConfig config;
        config.FontDataOwnedByAtlas = true;
        config.MergeMode = true;
        config.DstFont = ours.font;
        // Scripts with thousands of characters: one sample per pixel keeps the texture small.
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.FontNo = bytes.faceIndex;
        static const ImWchar kNone[] = {0x20, 0x20, 0};
        config.GlyphRanges = kNone; // set for real before the build
        fallback->configs.push_back(static_cast<size_t>(atlas_->ConfigData.Size));
        atlas_->AddFontFromMemoryTTF(copy, static_cast<int>(bytes.data.size()), ours.size, &config);
    }
    if (!fallback->configs.empty())
        sources_->faces.push_back(std::move(fallback));
}

void UiFonts::BuildAtlas()
{
    // Each character goes to the first face that draws it.
    std::vector<std::vector<ImWchar>> given(sources_->faces.size());
    for (const ImWchar c : inUse_)
        for (size_t i = 0; i < sources_->faces.size(); ++i)
            if (sources_->faces[i]->Has(c))
            {
                given[i].push_back(c);
                break;
            }
    for (size_t i = 0; i < sources_->faces.size(); ++i)
    {
        Face& face = *sources_->faces[i];
        SetRanges(face.ranges, given[i], i == 0);
        // The first face with nothing beyond Latin-1 keeps the atlas's default range.
        const ImWchar* ranges = i == 0 && given[i].empty() ? nullptr : face.ranges.data();
        for (const size_t config : face.configs)
            atlas_->ConfigData[static_cast<int>(config)].GlyphRanges = ranges;
    }
    atlas_->ClearTexData();
    atlas_->Build();
    ++builds_;
    PaintBoxes();
}

void UiFonts::PaintBoxes()
{
    unsigned char* pixels = atlas_->TexPixelsAlpha8;
    if (!pixels)
        return;
    for (const OurFont& ours : sources_->fonts)
    {
        const ImFontAtlasCustomRect* rect = atlas_->GetCustomRectByIndex(ours.boxRect);
        if (!rect || !rect->IsPacked())
            continue;
        const int line = std::max(1, static_cast<int>(std::lround(ours.size / 16.0f)));
        for (int y = 0; y < rect->Height; ++y)
            for (int x = 0; x < rect->Width; ++x)
            {
                const bool edge = x < line || y < line || x >= rect->Width - line || y >= rect->Height - line;
                pixels[(rect->Y + y) * atlas_->TexWidth + rect->X + x] = edge ? 0xFF : 0x00;
            }
    }
}
