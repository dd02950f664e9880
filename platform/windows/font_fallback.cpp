#include "font_fallback.h"

#include <windows.h>

#include <algorithm>

#include "gdi_objects.h"
#include "system_fallback.h"

namespace {

// The faces Windows ships for the scripts the UI's face lacks, with the
// character set that makes GDI's font mapper prefer a face of that script
// where the named one is missing (as under Wine).
struct ScriptFace
{
    const wchar_t* name;
    BYTE charset;
};
const ScriptFace kScriptFaces[] = {
    {L"Segoe UI", DEFAULT_CHARSET},
    {L"Yu Gothic UI", SHIFTJIS_CHARSET},
    {L"Meiryo", SHIFTJIS_CHARSET},
    {L"MS Gothic", SHIFTJIS_CHARSET},
    {L"Microsoft YaHei", GB2312_CHARSET},
    {L"Microsoft JhengHei", CHINESEBIG5_CHARSET},
    {L"Malgun Gothic", HANGUL_CHARSET},
    {L"Nirmala UI", DEFAULT_CHARSET},
    {L"Segoe UI Symbol", DEFAULT_CHARSET},
};

// The face GDI gives for `name`, with the character set that steers its choice.
HFONT MakeFont(const wchar_t* name, BYTE charset)
{
    return CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name);
}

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

// Every installed TrueType or OpenType family, once, by name.
std::vector<std::wstring> InstalledFaces(HDC dc)
{
    std::vector<std::wstring> names;
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &all,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) -> int {
            auto& names = *reinterpret_cast<std::vector<std::wstring>*>(found);
            const std::wstring name = font->lfFaceName;
            // '@' faces are the vertical forms of others.
            if ((type & TRUETYPE_FONTTYPE) && !name.empty() && name[0] != L'@' &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
            return 1;
        },
        reinterpret_cast<LPARAM>(&names), 0);
    return names;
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
        const std::wstring name(face, face + std::char_traits<char>::length(face)); // our face names are ASCII
        const SelectedFont own(memory.dc, MakeFont(name.c_str(), DEFAULT_CHARSET));
        if (own.font.handle)
        {
            const Coverage coverage = CoverageOf(memory.dc);
            left.erase(std::remove_if(left.begin(), left.end(), [&](char32_t c) { return coverage.Has(c); }),
                       left.end());
            faces.push_back(SelectedFace(memory.dc));
        }
    }
    const size_t own = faces.size();
    // The system's fallback first, where Windows has it.
    const std::wstring wideFace(face, face + std::char_traits<char>::length(face));
    for (const std::wstring& family : SystemFallbackFamilies(wideFace.c_str(), left))
    {
        if (left.empty())
            break;
        const SelectedFont selected(memory.dc, MakeFont(family.c_str(), DEFAULT_CHARSET));
        if (selected.font.handle)
            TakeIfItDraws(memory.dc, left, faces);
    }
    for (const ScriptFace& script : kScriptFaces)
    {
        if (left.empty())
            break;
        const SelectedFont selected(memory.dc, MakeFont(script.name, script.charset));
        if (selected.font.handle)
            TakeIfItDraws(memory.dc, left, faces);
    }
    // What those leave (or what a system without them lacks) any installed face may draw.
    if (!left.empty())
        for (const std::wstring& name : InstalledFaces(memory.dc))
        {
            if (left.empty())
                break;
            const SelectedFont selected(memory.dc, MakeFont(name.c_str(), DEFAULT_CHARSET));
            if (selected.font.handle)
                TakeIfItDraws(memory.dc, left, faces);
        }
    faces.erase(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(own));
    return faces;
}
