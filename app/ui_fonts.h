// The UI's fonts and the glyphs their atlas holds. The atlas starts with
// Latin-1 in the first face and gains the characters the UI comes to show:
// from the first face where it has them, else from the desktop's fallback
// faces, first to last. It is rebuilt between frames, never inside one, and
// only when new characters were met; it holds at most as many as a texture
// of 4096 by 4096 pixels has room for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imgui.h"
#include "platform.h"

struct UiFontSources;

class UiFonts
{
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    // Adds `bytes` (the first face) to `atlas` at `sizePixels`; null when
    // the bytes are no font. The atlas must outlive this object's use of it.
    ImFont* AddFont(ImFontAtlas& atlas, const FontBytes& bytes, float sizePixels);

    // Notes the characters of `text` the atlas neither holds nor was asked
    // for. Cheap for text it has seen: plain ASCII is skipped byte by byte.
    void Note(const char* text, const char* end);
    void Note(unsigned int character);

    // Between frames: finds faces for the noted characters through the
    // platform (`face` is the first face's name), adds them to the atlas and
    // builds it again. True when it did: the renderer must upload the atlas
    // texture again. Characters no face covers draw as a box.
    bool Update(const Platform& platform, const char* face);
    // Whether characters were noted that the next Update adds.
    bool HasPending() const { return !pending_.empty(); }

    // Characters beyond Latin-1 that the atlas was asked for, in order.
    const std::vector<ImWchar>& InUse() const { return inUse_; }
    // How many times Update built the atlas.
    int Builds() const { return builds_; }

private:
    // Adds the face to every font, for the characters the first face lacks.
    void AddFallback(const std::string& name, const FontBytes& bytes);
    // Builds the atlas, with the box that missing characters draw as.
    void BuildAtlas();
    void PaintBoxes();

    ImFontAtlas* atlas_ = nullptr;
    std::unique_ptr<UiFontSources> sources_;
    std::vector<uint64_t> known_; // one bit per BMP character: held or asked for
    std::vector<ImWchar> inUse_;
    std::vector<ImWchar> pending_;
    int builds_ = 0;
};
