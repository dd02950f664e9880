// A small recursive reader of sums, products, signs and parentheses over
// decimal numbers. Numbers are read with std::from_chars, which knows no
// locale: a German desktop reads "0.5" as a half, as every other does.
#include "number_text.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Evaluates the text while reading it, in one pass and without building a tree. Precedence comes
// from the nesting of calls: Sum joins Products, Product joins Signed terms, and Signed leads
// through Primary to a Literal or, at a parenthesis, back to Sum. They all move the one index
// `at_` forward, and the first failure sets the reason and unwinds as false through every caller.
// The position also counts in `shown_`, because the two texts have the same length byte for byte.
class Reader
{
public:
    // `text` has its decimal commas already turned into points; `shown` is
    // the text as typed, which the reasons quote.
    Reader(std::string_view text, std::string_view shown) : text_(text), shown_(shown) {}

    // Succeeds only when the whole text is one sum. On failure `value` may hold a partial result,
    // so callers pass a scratch variable.
    bool Read(double& value, std::string& reason)
    {
        Skip();
        if (at_ == text_.size())
            return Fail("Type a number", reason);
        if (!Sum(value, reason))
            return false;
        Skip();
        // Sum stops without complaint at whatever it cannot join: "2 3" gives 2 and leaves `at_`
        // on the "3", which is refused here.
        if (at_ < text_.size())
            return Fail(text_[at_] == ')' ? "Not a number: a \")\" has no \"(\"" : Unexpected(), reason);
        // A plain infinity passes, and the callers hold it to their type's range.
        if (std::isnan(value))
            return Fail("Not a number: the sum has no value", reason); // infinity minus infinity
        return true;
    }

private:
    bool Sum(double& value, std::string& reason) { return Chain(value, reason, "+-", &Reader::Product); }
    bool Product(double& value, std::string& reason) { return Chain(value, reason, "*/", &Reader::Signed); }

    // Terms read by `term`, joined left to right by the two operators of `ops`.
    bool Chain(double& value, std::string& reason, const char* ops, bool (Reader::*term)(double&, std::string&))
    {
        if (!(this->*term)(value, reason))
            return false;
        // Joining onto `value` at once makes equal operators group from the left: "10-4-3" goes
        // 10, 6, 3.
        for (;;)
        {
            Skip();
            if (at_ == text_.size() || (text_[at_] != ops[0] && text_[at_] != ops[1]))
                return true;
            const char op = text_[at_++];
            double next = 0;
            if (!(this->*term)(next, reason))
                return false;
            // Catches -0 too, and a divisor so small that Literal read it as 0.
            if (op == '/' && next == 0)
                return Fail("Not a number: division by zero", reason);
            value = op == '+' ? value + next : op == '-' ? value - next : op == '*' ? value * next : value / next;
        }
    }

    // A sign binds tighter than the operators and may follow one or repeat: "2*-3" is -6 and "--2"
    // is 2.
    bool Signed(double& value, std::string& reason)
    {
        Skip();
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+'))
        {
            const bool negative = text_[at_++] == '-';
            if (!Signed(value, reason))
                return false;
            if (negative)
                value = -value;
            return true;
        }
        return Primary(value, reason);
    }

    bool Primary(double& value, std::string& reason)
    {
        Skip();
        if (at_ == text_.size())
            return Fail("Not a number: it ends where a number should follow", reason);
        if (text_[at_] == '(')
        {
            ++at_;
            if (!Sum(value, reason))
                return false;
            Skip();
            // In "(1 2)" the inner Sum stops at the "2", so that is what the reason quotes.
            if (at_ == text_.size() || text_[at_] != ')')
                return Fail(at_ == text_.size() ? "Not a number: a \"(\" is never closed" : Unexpected(), reason);
            ++at_;
            return true;
        }
        return Literal(value, reason);
    }

    // Digits with at most one point, and an exponent: "12", "0.5", ".5", "2.", "1e-3".
    bool Literal(double& value, std::string& reason)
    {
        const size_t start = at_;
        size_t digits = 0;
        while (at_ < text_.size() && IsDigit(text_[at_]))
            ++at_, ++digits;
        if (at_ < text_.size() && text_[at_] == '.')
        {
            ++at_;
            while (at_ < text_.size() && IsDigit(text_[at_]))
                ++at_, ++digits;
        }
        if (digits == 0)
        {
            // Back to the start, so that a lone "." is itself quoted, not what follows it.
            at_ = start;
            return Fail(Unexpected(), reason);
        }
        bool tinyExponent = false;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E'))
        {
            size_t exponent = at_ + 1;
            if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-'))
                tinyExponent = text_[exponent++] == '-';
            // An "e" with no digit after it is left unread: "2e" yields 2, and Read then refuses
            // the "e" at character 2.
            if (exponent < text_.size() && IsDigit(text_[exponent]))
            {
                at_ = exponent;
                while (at_ < text_.size() && IsDigit(text_[at_]))
                    ++at_;
            }
        }
        // from_chars takes no leading point: "0" goes before it in a copy.
        char copy[128];
        const std::string_view literal = text_.substr(start, at_ - start);
        // The two spare bytes cover the "0" that may go in front.
        if (literal.size() + 2 > sizeof copy)
            return Fail("Not a number: too many digits", reason);
        size_t length = 0;
        if (literal[0] == '.')
            copy[length++] = '0';
        for (char c : literal)
            copy[length++] = c;
        const std::from_chars_result read = std::from_chars(copy, copy + length, value);
        // from_chars leaves `value` alone when out of range and does not tell which end was
        // passed, so the exponent's sign decides: "1e-999" becomes 0, "1e999" infinity.
        if (read.ec == std::errc::result_out_of_range)
            value = tinyExponent ? 0.0 : std::numeric_limits<double>::infinity();
        else if (read.ec != std::errc() || read.ptr != copy + length)
            return Fail(Unexpected(), reason);
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void Skip()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }

    // "Not a number: "a" at character 3", quoting the whole character as typed.
    std::string Unexpected() const
    {
        // Bytes of the form 10xxxxxx continue a UTF-8 character: they are quoted with its first
        // byte and not counted, so the position is in characters, not bytes.
        size_t end = at_ + 1;
        while (end < shown_.size() && (static_cast<unsigned char>(shown_[end]) & 0xC0) == 0x80)
            ++end;
        size_t character = 1;
        for (size_t i = 0; i < at_; ++i)
            if ((static_cast<unsigned char>(shown_[i]) & 0xC0) != 0x80)
                ++character;
        return "Not a number: \"" + std::string(shown_.substr(at_, end - at_)) + "\" at character " +
               std::to_string(character);
    }

    static bool Fail(const std::string& why, std::string& reason)
    {
        reason = why;
        return false;
    }

    // Views only: both strings must outlive the Reader.
    std::string_view text_, shown_;
    size_t at_ = 0;
};

// The value of the whole text, with a comma for the point when no point is typed.
bool ReadValue(std::string_view text, double& value, std::string& reason)
{
    // Once a point is typed, commas stay and are refused: "1,5+0.5" fails at character 2.
    if (text.find('.') != std::string_view::npos || text.find(',') == std::string_view::npos)
        return Reader(text, text).Read(value, reason);
    std::string pointed(text);
    for (char& c : pointed)
        if (c == ',')
            c = '.';
    // "3,5,1" is read as "3.5.1" and stops at character 4, where the reason quotes the comma as
    // typed.
    return Reader(pointed, text).Read(value, reason);
}

} // namespace

// `value` is written only on success.
bool ReadWholeNumber(std::string_view text, int32_t& value, std::string& reason)
{
    double read = 0;
    if (!ReadValue(text, read, reason))
        return false;
    // The result is tested, not its parts: "7/2" is refused, "7/2*2" gives 7.
    if (std::isfinite(read) && read != std::floor(read))
    {
        reason = "Not a whole number: this field takes whole numbers only";
        return false;
    }
    constexpr double kLowest = std::numeric_limits<int32_t>::min(), kHighest = std::numeric_limits<int32_t>::max();
    // Compared before the cast, which is undefined outside the range: "3e9" becomes 2147483647.
    value = read <= kLowest ? std::numeric_limits<int32_t>::min()
          : read >= kHighest ? std::numeric_limits<int32_t>::max()
                             : static_cast<int32_t>(read);
    return true;
}

bool ReadDecimalNumber(std::string_view text, float& value, std::string& reason)
{
    double read = 0;
    if (!ReadValue(text, read, reason))
        return false;
    // Held to the finite floats in the same way, so "1e40" becomes FLT_MAX. NaN, which would slip
    // through both comparisons, was refused in Read.
    value = read <= -FLT_MAX ? -FLT_MAX : read >= FLT_MAX ? FLT_MAX : static_cast<float>(read);
    return true;
}
