// The words of every type's name, category and description are lowered once;
// a query is split into words in place, so a search allocates nothing beyond
// `found`.
#include "node_search.h"

#include <algorithm>
#include <string>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '_' || c == '-'; }
bool IsWordCharacter(char c)
{
    const char lower = Lower(c);
    return (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
}

// The words of one text, lowered, split where `split` says.
template <typename Split> std::vector<std::string> Words(std::string_view text, Split split)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text)
    {
        if (split(c))
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += Lower(c);
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Words of a description that say nothing about what a type does.
bool IsFiller(const std::string& word)
{
    static const char* const kFillers[] = {"the", "and", "for", "from", "with", "into", "its", "that", "than",
                                           "until", "does", "gives", "such"};
    for (const char* filler : kFillers)
        if (word == filler)
            return true;
    return word.size() < 3;
}

// Other names people use for a word of the types' names: "clip" finds
// "Full Animation". Each is found by its whole text, or from its third letter on by a start of it.
struct Synonym
{
    std::string_view word; // what is typed
    std::string_view name; // the start of a name's word it stands for
};
constexpr Synonym kSynonyms[] = {
    {"clip", "animation"},      {"motion", "animation"},    {"sequence", "animation"},  {"play", "animation"},
    {"weight", "blend"},        {"mix", "blend"},           {"lerp", "blend"},          {"interpolate", "blend"},
    {"crossfade", "blend"},     {"fade", "blend"},          {"noise", "random"},        {"jitter", "random"},
    {"wobble", "random"},       {"shake", "random"},        {"jiggle", "spring"},       {"physics", "spring"},
    {"dynamics", "spring"},     {"hair", "spring"},         {"tail", "spring"},         {"cloth", "spring"},
    {"limit", "constraint"},    {"clamp", "constraint"},    {"collision", "constraint"}, {"collider", "constraint"},
    {"1", "one"},               {"2", "two"},               {"constant", "fixed"},      {"number", "value"},
    {"float", "value"},         {"scalar", "value"},        {"parameter", "variable"},  {"param", "variable"},
    {"output", "actor"},        {"final", "actor"},         {"result", "actor"},        {"rotate", "rotation"},
    {"orientation", "rotation"}, {"quaternion", "rotation"}, {"translate", "position"}, {"location", "position"},
    {"move", "position"},       {"aim", "ik"},              {"look", "ik"},             {"damp", "smooth"},
    {"ease", "smooth"},         {"lag", "smooth"},          {"filter", "smooth"},       {"remap", "range"},
    {"plus", "add"},            {"sum", "add"},             {"minus", "subtract"},      {"times", "multiply"},
};

struct TypeWords
{
    const NodeType* type;
    std::vector<std::string> name;
    std::vector<std::string> category;
    std::vector<std::string> description;
};

const std::vector<TypeWords>& AllTypeWords()
{
    static const std::vector<TypeWords> all = [] {
        std::vector<TypeWords> words;
        for (const NodeType* type : GetNodeTypes())
        {
            std::vector<std::string> description = Words(type->description, [](char c) { return !IsWordCharacter(c); });
            description.erase(std::remove_if(description.begin(), description.end(), IsFiller), description.end());
            words.push_back({type, Words(type->name, IsBlank), Words(CategoryName(type->category), IsBlank),
                             std::move(description)});
        }
        return words;
    }();
    return all;
}

bool StartsWith(std::string_view word, std::string_view prefix)
{
    if (prefix.size() > word.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (word[i] != Lower(prefix[i]))
            return false;
    return true;
}

bool AnyStartsWith(const std::vector<std::string>& words, std::string_view prefix)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return StartsWith(word, prefix); });
}

bool SameLowered(std::string_view typed, std::string_view word)
{
    return typed.size() == word.size() && StartsWith(word, typed);
}

// Whether `typed` becomes `word` by one letter changed, added, dropped, or
// two neighbours swapped (or none).
bool WithinOneEdit(std::string_view typed, std::string_view word)
{
    if (typed.size() > word.size() + 1 || word.size() > typed.size() + 1)
        return false;
    size_t i = 0;
    while (i < typed.size() && i < word.size() && Lower(typed[i]) == word[i])
        ++i;
    if (i == typed.size() && i == word.size())
        return true;
    if (typed.size() > word.size())
        return SameLowered(typed.substr(i + 1), word.substr(i));
    if (typed.size() < word.size())
        return SameLowered(typed.substr(i), word.substr(i + 1));
    if (SameLowered(typed.substr(i + 1), word.substr(i + 1)))
        return true;
    return i + 1 < typed.size() && Lower(typed[i]) == word[i + 1] && Lower(typed[i + 1]) == word[i] &&
           SameLowered(typed.substr(i + 2), word.substr(i + 2));
}

// Shorter words would find too much: "pse" is one letter from a start of half the names.
constexpr size_t kNearMissLetters = 4;

// Whether `typed` is one letter off the start of `word`: the starts one
// letter shorter, as long and one letter longer are the ones it could be.
bool NearStart(std::string_view word, std::string_view typed)
{
    if (typed.size() < kNearMissLetters)
        return false;
    for (size_t length = typed.size() - 1; length <= typed.size() + 1 && length <= word.size(); ++length)
        if (WithinOneEdit(typed, word.substr(0, length)))
            return true;
    return false;
}

bool AnyNearStart(const std::vector<std::string>& words, std::string_view typed)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return NearStart(word, typed); });
}

// The name words a typed word stands for, as starts of them.
struct Standins
{
    std::string_view names[8];
    int count = 0;

    void Gather(std::string_view typed)
    {
        count = 0;
        for (const Synonym& synonym : kSynonyms)
            if (count < 8 && (SameLowered(typed, synonym.word) || (typed.size() >= 3 && StartsWith(synonym.word, typed))))
                names[count++] = synonym.name;
    }
    bool AnyIn(const std::vector<std::string>& words) const
    {
        for (int i = 0; i < count; ++i)
            if (AnyStartsWith(words, names[i]))
                return true;
        return false;
    }
};

constexpr int kNameScore = 8, kSynonymScore = 6, kNearMissScore = 5, kCategoryScore = 2, kDescriptionScore = 1;
constexpr size_t kMaxWords = 16;

} // namespace

std::string_view CategoryName(NodeCategory category)
{
    for (const auto& [name, value] : GetNodeCategories())
        if (value == category)
            return name;
    return {};
}

bool TypeCanTake(const NodeType& type, PinKind kind, bool fromOutput)
{
    if (!IsConnectionKind(kind))
        return false;
    for (const PinSpec& pin : fromOutput ? type.inputs : type.outputs)
        if (pin.kind == kind)
            return true;
    return false;
}

void SearchNodeTypes(std::string_view query, std::vector<const NodeType*>& found)
{
    found.clear();
    // Up to 16 query words, as views into the query, each with the name words it may stand for.
    std::string_view words[kMaxWords];
    size_t wordCount = 0;
    for (size_t i = 0; i < query.size() && wordCount < kMaxWords;)
    {
        while (i < query.size() && IsBlank(query[i]))
            ++i;
        const size_t start = i;
        while (i < query.size() && !IsBlank(query[i]))
            ++i;
        if (i > start)
            words[wordCount++] = query.substr(start, i - start);
    }
    if (wordCount == 0)
        return;
    Standins standins[kMaxWords];
    for (size_t w = 0; w < wordCount; ++w)
        standins[w].Gather(words[w]);

    struct Scored
    {
        bool forgiven; // some word matched only by a near miss, another name or the description
        int score;
        size_t nameLength;
        int order;
        const NodeType* type;
    };
    Scored scored[64];
    int count = 0;
    int order = 0;
    for (const TypeWords& type : AllTypeWords())
    {
        int score = 0;
        bool all = true, forgiven = false;
        for (size_t w = 0; w < wordCount && all; ++w)
        {
            const std::string_view word = words[w];
            if (AnyStartsWith(type.name, word))
                score += kNameScore;
            else if (AnyStartsWith(type.category, word))
                score += kCategoryScore;
            else
            {
                forgiven = true;
                if (standins[w].AnyIn(type.name))
                    score += kSynonymScore;
                else if (AnyNearStart(type.name, word))
                    score += kNearMissScore;
                else if (word.size() >= 3 && AnyStartsWith(type.description, word))
                    score += kDescriptionScore;
                else
                    all = false;
            }
        }
        if (all && count < 64)
        {
            if (!type.name.empty() && (StartsWith(type.name[0], words[0]) || NearStart(type.name[0], words[0])))
                score += 2;
            scored[count++] = {forgiven, score, type.type->name.size(), order, type.type};
        }
        ++order;
    }
    std::sort(scored, scored + count, [](const Scored& a, const Scored& b) {
        if (a.forgiven != b.forgiven)
            return !a.forgiven;
        if (a.score != b.score)
            return a.score > b.score;
        if (a.nameLength != b.nameLength)
            return a.nameLength < b.nameLength;
        return a.order < b.order;
    });
    for (int i = 0; i < count; ++i)
        found.push_back(scored[i].type);
}
