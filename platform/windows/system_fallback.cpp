/*
 * Asks DirectWrite which installed fonts would draw a set of characters, run by run, and gathers
 * the names of their families. SystemFallbackFamilies loads the library, gets a factory and its
 * system font fallback, and puts the characters into one text on its stack. MapCharacters reads
 * that text through the CharacterSource callbacks, and the loop moves on by the length it reports.
 * A failure gives an empty list or the names found so far. The library object is declared before
 * the COM references, so that these are released before it is unloaded.
 */
#include "system_fallback.h"

#include <windows.h>
#include <dwrite_2.h>

#include <algorithm>

namespace {

// COM references, released when they go.
template <typename T> struct Com
{
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com()
    {
        if (p)
            p->Release();
    }
    // Hands out the raw slot for a COM call to fill, without releasing what it holds. A Com
    // therefore takes one object in its life, and the mapping loop declares a new `font` in each
    // turn.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The text MapCharacters reads: one paragraph, left to right, no locale.
// It lives on the caller's stack, so counting references does nothing.
class CharacterSource : public IDWriteTextAnalysisSource
{
public:
    explicit CharacterSource(std::wstring text) : text_(std::move(text)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSource))
        {
            *out = static_cast<IDWriteTextAnalysisSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Offers the text from `position` to its end; null with length 0 marks the end. Of 5 units,
    // position 2 gives the last 3.
    HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 position, const WCHAR** text, UINT32* length) override
    {
        *text = position < Size() ? text_.c_str() + position : nullptr;
        *length = position < Size() ? Size() - position : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 position, const WCHAR** text, UINT32* length) override
    {
        *text = position > 0 && position <= Size() ? text_.c_str() : nullptr;
        *length = position <= Size() ? position : 0;
        return S_OK;
    }
    DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override
    {
        return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 position, UINT32* length, const WCHAR** locale) override
    {
        *locale = L"";
        *length = position < Size() ? Size() - position : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 position, UINT32* length,
                                                    IDWriteNumberSubstitution** substitution) override
    {
        *substitution = nullptr;
        *length = position < Size() ? Size() - position : 0;
        return S_OK;
    }

    UINT32 Size() const { return static_cast<UINT32>(text_.size()); }

private:
    std::wstring text_;
};

// DirectWrite, loaded while it is used: a system without it still runs.
struct DirectWrite
{
    HMODULE module = LoadLibraryW(L"dwrite.dll");
    DirectWrite() = default;
    DirectWrite(const DirectWrite&) = delete;
    DirectWrite& operator=(const DirectWrite&) = delete;
    ~DirectWrite()
    {
        if (module)
            FreeLibrary(module);
    }
    using CreateFactory = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);
    CreateFactory Create() const
    {
        return module ? reinterpret_cast<CreateFactory>(reinterpret_cast<void*>(GetProcAddress(module, "DWriteCreateFactory")))
                      : nullptr;
    }
};

std::wstring FamilyName(IDWriteFont* font)
{
    Com<IDWriteFontFamily> family;
    Com<IDWriteLocalizedStrings> names;
    if (FAILED(font->GetFontFamily(&family)) || FAILED(family->GetFamilyNames(&names)))
        return std::wstring();
    UINT32 index = 0;
    BOOL exists = FALSE;
    // A missing locale is no failure: the call succeeds and clears `exists`. Both are tested, and
    // the first name stands in.
    if (FAILED(names->FindLocaleName(L"en-us", &index, &exists)) || !exists)
        index = 0;
    UINT32 length = 0;
    if (FAILED(names->GetStringLength(index, &length)))
        return std::wstring();
    // GetStringLength leaves out the terminator that GetString writes: a name of 5 units needs a
    // buffer of 6, cut back to 5 below.
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(index, name.data(), length + 1)))
        return std::wstring();
    name.resize(length);
    return name;
}

} // namespace

std::vector<std::wstring> SystemFallbackFamilies(const wchar_t* face, const std::u32string& characters)
{
    std::vector<std::wstring> families;
    const DirectWrite library; // outlives every object it made, declared below
    const DirectWrite::CreateFactory create = library.Create();
    Com<IDWriteFactory2> factory;
    if (!create || FAILED(create(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory2),
                                 reinterpret_cast<IUnknown**>(&factory))))
        return families; // before Windows 8.1
    Com<IDWriteFontFallback> fallback;
    if (FAILED(factory->GetSystemFontFallback(&fallback)) || !fallback.p)
        return families;

    std::wstring text;
    // Characters above U+FFFF are left out, so one unit is one character and a position in the
    // text counts characters.
    for (const char32_t c : characters)
        if (c <= 0xFFFF)
            text.push_back(static_cast<wchar_t>(c));
    CharacterSource source(text);
    for (UINT32 position = 0; position < source.Size();)
    {
        UINT32 mapped = 0;
        Com<IDWriteFont> font;
        FLOAT scale = 1.0f;
        if (FAILED(fallback->MapCharacters(&source, position, source.Size() - position, nullptr, face,
                                           DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                           DWRITE_FONT_STRETCH_NORMAL, &mapped, &font, &scale)))
            break;
        // Without a font the fallback has nothing for this run, which then adds no name but is
        // still stepped over.
        if (font.p)
        {
            const std::wstring name = FamilyName(font.p);
            if (!name.empty() && std::find(families.begin(), families.end(), name) == families.end())
                families.push_back(name);
        }
        // At least one unit further, so a reported length of 0 cannot hold the loop: at position 4
        // it goes on at 5.
        position += mapped > 0 ? mapped : 1;
    }
    return families;
}
