// The words of every type's name and category are lowered once; a query is
// split into words in place, so a search allocates nothing beyond `found`.
#include "node_search.h"

#include <algorithm>
#include <string>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '_' || c == '-'; }

// The words of one text, lowered.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text)
    {
        if (IsBlank(c))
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

struct TypeWords
{
    const NodeType* type;
    std::vector<std::string> name;
    std::vector<std::string> category;
};

const std::vector<TypeWords>& AllTypeWords()
{
    static const std::vector<TypeWords> all = [] {
        std::vector<TypeWords> words;
        for (const NodeType* type : GetNodeTypes())
            words.push_back({type, Words(type->name), Words(CategoryName(type->category))});
        return words;
    }();
    return all;
}

bool StartsWith(const std::string& word, std::string_view prefix)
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
    for (const std::string& word : words)
        if (StartsWith(word, prefix))
            return true;
    return false;
}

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
    // Up to 16 query words, as views into the query.
    std::string_view words[16];
    int wordCount = 0;
    for (size_t i = 0; i < query.size() && wordCount < 16;)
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

    struct Scored
    {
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
        bool all = true;
        for (int w = 0; w < wordCount && all; ++w)
        {
            if (AnyStartsWith(type.name, words[w]))
                score += 4;
            else if (AnyStartsWith(type.category, words[w]))
                score += 1;
            else
                all = false;
        }
        if (all && count < 64)
        {
            if (!type.name.empty() && StartsWith(type.name[0], words[0]))
                score += 2;
            scored[count++] = {score, type.type->name.size(), order, type.type};
        }
        ++order;
    }
    std::sort(scored, scored + count, [](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.nameLength != b.nameLength)
            return a.nameLength < b.nameLength;
        return a.order < b.order;
    });
    for (int i = 0; i < count; ++i)
        found.push_back(scored[i].type);
}
