#include "font_fallback.h"

#include <windows.h>

#include <algorithm>

namespace {

// The faces Windows ships for the scripts the UI's face lacks, with the
// character set that makes GDI's font mapper prefer a face of that script
// where the named one is missing (as under Wine).
struct ScriptFace
{
    const char* name;
    BYTE charset;
};
const ScriptFace kScriptFaces[] = {
    {"Segoe UI", DEFAULT_CHARSET},
    {"Yu Gothic UI", SHIFTJIS_CHARSET},
    {"Meiryo", SHIFTJIS_CHARSET},
    {"MS Gothic", SHIFTJIS_CHARSET},
    {"Microsoft YaHei", GB2312_CHARSET},
    {"Microsoft JhengHei", CHINESEBIG5_CHARSET},
    {"Malgun Gothic", HANGUL_CHARSET},
    {"Nirmala UI", DEFAULT_CHARSET},
    {"Segoe UI Symbol", DEFAULT_CHARSET},
};

struct MemoryDC
{
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC()
    {
        if (dc)
            DeleteDC(dc);
    }
};

struct SelectedFont
{
    HDC dc;
    HFONT font;
    HGDIOBJ previous;
    SelectedFont(HDC dc, const char* name, BYTE charset)
        : dc(dc),
          font(CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name)),
          previous(font ? SelectObject(dc, font) : nullptr)
    {
    }
    ~SelectedFont()
    {
        if (!font)
            return;
        SelectObject(dc, previous);
        DeleteObject(font);
    }
};

// The characters of the selected font, as GDI tells them.
struct Coverage
{
    std::vector<unsigned char> bytes;
    const GLYPHSET* set() const { return reinterpret_cast<const GLYPHSET*>(bytes.data()); }
    bool Has(char32_t c) const
    {
        if (bytes.empty() || c > 0xFFFF)
            return false;
        for (DWORD i = 0; i < set()->cRanges; ++i)
        {
            const WCRANGE& range = set()->ranges[i];
            if (c >= range.wcLow && c < static_cast<char32_t>(range.wcLow) + range.cGlyphs)
                return true;
        }
        return false;
    }
};

Coverage CoverageOf(HDC dc)
{
    Coverage coverage;
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (size == 0)
        return coverage;
    coverage.bytes.assign(size, 0);
    if (GetFontUnicodeRanges(dc, reinterpret_cast<GLYPHSET*>(coverage.bytes.data())) == 0)
        coverage.bytes.clear();
    return coverage;
}

// The name of the face GDI really selected.
std::string SelectedFace(HDC dc)
{
    wchar_t name[LF_FACESIZE] = {};
    if (GetTextFaceW(dc, LF_FACESIZE, name) == 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), size, nullptr, nullptr);
    if (!text.empty())
        text.pop_back(); // the terminating zero
    return text;
}

// Takes the face when it draws characters still `left`, and strikes them off.
void TakeIfItDraws(HDC dc, std::u32string& left, std::vector<std::string>& faces)
{
    const std::string name = SelectedFace(dc);
    if (name.empty() || std::find(faces.begin(), faces.end(), name) != faces.end())
        return;
    const Coverage coverage = CoverageOf(dc);
    const size_t before = left.size();
    left.erase(std::remove_if(left.begin(), left.end(), [&](char32_t c) { return coverage.Has(c); }), left.end());
    if (left.size() != before)
        faces.push_back(name);
}

} // namespace

std::vector<std::string> FallbackFaces(const char* face, const std::u32string& characters)
{
    std::vector<std::string> faces;
    std::u32string left = characters;
    const MemoryDC memory;
    if (!memory.dc)
        return faces;
    // The UI's own face is no fallback: what it draws is not asked for.
    {
        const SelectedFont own(memory.dc, face, DEFAULT_CHARSET);
        if (own.font)
            faces.push_back(SelectedFace(memory.dc));
    }
    const size_t own = faces.size();
    for (const ScriptFace& script : kScriptFaces)
    {
        if (left.empty())
            break;
        const SelectedFont selected(memory.dc, script.name, script.charset);
        if (selected.font)
            TakeIfItDraws(memory.dc, left, faces);
    }
    faces.erase(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(own));
    return faces;
}
