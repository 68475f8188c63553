/*
 * Reads and rewrites formula text at the level of tokens. TokenizeFormula scans the text once,
 * left to right, and sorts each word into a function, reference, range or name using ReadReference
 * and the column-letter conversions. FormulaReferences and ShiftFormulaReferences both work from
 * its tokens. ShiftFormulaReferences copies the formula unchanged except at the spans of reference
 * and range tokens, which it rebuilds with WriteReference while keeping each written "$". Row or
 * column 0 lies outside every sheet, and overflowing references read as 0.
 */
#include "project/FormulaText.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace brevol {

namespace {

bool IsLetter(char c)
{
    // ASCII only, so bytes of other scripts are never letters and scan as Invalid tokens.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordChar(char c)
{
    // Digits and "$" count as word characters, so "A1", "$A$1" and "LOG10" each scan as one word.
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '$';
}

std::size_t SkipSpaces(std::string_view text, std::size_t i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    return i;
}

// How a reference was written: which of its parts carry a "$".
struct WrittenReference
{
    CellRef address{0, 0};
    bool fixedColumn = false;
    bool fixedRow = false;
};

// Reads "A1", "$A$1", "a1" …; nothing for any other word. Parts too large
// for 32 bits read as 0.
std::optional<WrittenReference> ReadReference(std::string_view word)
{
    WrittenReference ref;
    std::size_t i = 0;
    // At most one "$" may stand before the letters and one before the digits; "$$A1" has no
    // letters after its first "$" and is refused.
    if (i < word.size() && word[i] == '$') {
        ref.fixedColumn = true;
        ++i;
    }
    const std::size_t lettersBegin = i;
    while (i < word.size() && IsLetter(word[i])) {
        ++i;
    }
    const std::string_view letters = word.substr(lettersBegin, i - lettersBegin);
    if (letters.empty()) {
        return std::nullopt;
    }
    if (i < word.size() && word[i] == '$') {
        ref.fixedRow = true;
        ++i;
    }
    const std::size_t digitsBegin = i;
    long long row = 0;
    while (i < word.size() && IsDigit(word[i])) {
        // Clamping at 2^40 keeps the sum from overflowing however many digits follow, while
        // staying above INT_MAX so that the row reads as 0 below.
        row = std::min<long long>(row * 10 + (word[i] - '0'), 1LL << 40);
        ++i;
    }
    // There must be at least one digit and nothing after the digits, so "AB" or "A1B" is not a
    // reference and becomes a name.
    if (i == digitsBegin || i != word.size()) {
        return std::nullopt;
    }
    ref.address.row = row > INT_MAX ? 0 : static_cast<int>(row);
    ref.address.column = ColumnOfLetters(letters).value_or(0);
    return ref;
}

std::string WriteReference(const CellRef& address, bool fixedColumn, bool fixedRow)
{
    // Columns are always written in upper case, so a rewritten "a1" reads "A1".
    return (fixedColumn ? "$" : "") + ColumnLetters(address.column) + (fixedRow ? "$" : "") +
           std::to_string(address.row);
}

std::size_t WordEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsWordChar(text[i])) {
        ++i;
    }
    return i;
}

int& Index(CellRef& address, SheetAxis axis)
{
    return axis == SheetAxis::Rows ? address.row : address.column;
}

} // namespace

std::string ColumnLetters(int column)
{
    std::string letters;
    // Bijective base 26 with no zero digit: for 28, (28-1)%26 gives 'B' and (28-1)/26 leaves 1,
    // which gives 'A', so the result is "AB".
    for (long long n = column; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::optional<int> ColumnOfLetters(std::string_view letters)
{
    if (letters.empty()) {
        return std::nullopt;
    }
    long long column = 0;
    for (const char c : letters) {
        if (!IsLetter(c)) {
            return std::nullopt;
        }
        // "AB" reads 1*26+2 = 28. The check after each letter keeps the value at most INT_MAX
        // before the next step, so the long long cannot overflow.
        column = column * 26 + (UpperAscii(c) - 'A' + 1);
        if (column > INT_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<int>(column);
}

bool IsFormulaError(std::string_view text)
{
    // Only exact, case-sensitive matches count here, although the tokenizer accepts "#ref!" in any
    // case.
    for (const std::string_view mark :
         {kFormulaSyntaxError, kFormulaNameError, kFormulaRefError, kFormulaValueError,
          kFormulaDivError, kFormulaNumError, kFormulaCycleError}) {
        if (text == mark) {
            return true;
        }
    }
    return false;
}

std::vector<FormulaToken> TokenizeFormula(std::string_view text)
{
    using Kind = FormulaToken::Kind;
    std::vector<FormulaToken> tokens;
    // The leading "=" is skipped when present, so text without it tokenizes too.
    std::size_t i = IsFormulaText(text) ? 1 : 0;
    while ((i = SkipSpaces(text, i)) < text.size()) {
        FormulaToken token;
        token.begin = i;
        const char c = text[i];
        if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            token.kind = Kind::Number;
            while (i < text.size() && IsDigit(text[i])) {
                ++i;
            }
            if (i < text.size() && text[i] == '.') {
                ++i;
                while (i < text.size() && IsDigit(text[i])) {
                    ++i;
                }
            }
            // The exponent is taken only when a digit follows the optional sign; otherwise "2E"
            // ends the number at "2" and "E" starts a new word.
            if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
                std::size_t e = i + 1;
                if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
                    ++e;
                }
                if (e < text.size() && IsDigit(text[e])) {
                    i = e;
                    while (i < text.size() && IsDigit(text[i])) {
                        ++i;
                    }
                }
            }
        } else if (IsLetter(c) || c == '_' || c == '$') {
            i = WordEnd(text, i);
            const std::string_view word = text.substr(token.begin, i - token.begin);
            const std::size_t next = SkipSpaces(text, i);
            const auto ref = ReadReference(word);
            // A "(" after the word, even across spaces, makes it a function unless the word holds
            // "$"; so "A1 (" calls a function named A1, while "$A1(" stays a reference followed by
            // Open.
            if (next < text.size() && text[next] == '(' && word.find('$') == std::string::npos) {
                token.kind = Kind::Function;
                for (const char w : word) {
                    token.name += UpperAscii(w);
                }
            } else if (ref) {
                token.kind = Kind::Reference;
                token.first = token.last = ref->address;
                // A range: a second reference after a colon.
                const std::size_t second = SkipSpaces(text, next + 1);
                if (next < text.size() && text[next] == ':' && second < text.size()) {
                    const std::size_t secondEnd = WordEnd(text, second);
                    if (const auto last = ReadReference(text.substr(second, secondEnd - second))) {
                        token.kind = Kind::Range;
                        token.last = last->address;
                        // The range token's end covers the spaces and the second word, so a
                        // rewrite replaces the whole span.
                        i = secondEnd;
                    }
                }
            } else {
                token.kind = Kind::Name;
            }
        } else if (c == '#') {
            // "#REF!", in any case, is the only mark read here; any other "#" becomes a
            // one-character Invalid token.
            const std::string_view mark = kFormulaRefError;
            std::string candidate;
            for (const char m : text.substr(i, mark.size())) {
                candidate += UpperAscii(m);
            }
            token.kind = candidate == mark ? Kind::Error : Kind::Invalid;
            i += token.kind == Kind::Error ? mark.size() : 1;
        } else if (c == '(' || c == ')' || c == ',' || c == ';') {
            // Semicolons scan as Comma, so either one separates arguments.
            token.kind = c == '(' ? Kind::Open : c == ')' ? Kind::Close : Kind::Comma;
            ++i;
        } else if (c == '<' || c == '>') {
            token.kind = Kind::Operator;
            // Reads "<=", ">=" and "<>" as single operators; "><" stays two operators.
            const bool twoChars =
                i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'));
            i += twoChars ? 2 : 1;
            token.name = std::string(text.substr(token.begin, i - token.begin));
        } else if (std::string_view("+-*/^=").find(c) != std::string_view::npos) {
            token.kind = Kind::Operator;
            token.name = std::string(1, c);
            ++i;
        } else {
            token.kind = Kind::Invalid;
            ++i;
        }
        token.end = i;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<CellBlock> FormulaReferences(std::string_view formula)
{
    std::vector<CellBlock> blocks;
    for (const FormulaToken& token : TokenizeFormula(formula)) {
        if (token.kind == FormulaToken::Kind::Reference ||
            token.kind == FormulaToken::Kind::Range) {
            // Taking the min and max on each axis puts backwards ranges such as B9:A1 in order as
            // A1:B9; a single reference gives a one-cell block.
            blocks.push_back(CellBlock{std::min(token.first.row, token.last.row),
                                       std::min(token.first.column, token.last.column),
                                       std::max(token.first.row, token.last.row),
                                       std::max(token.first.column, token.last.column)});
        }
    }
    return blocks;
}

std::string ShiftFormulaReferences(std::string_view formula, SheetAxis axis, int at, int count)
{
    if (count == 0) {
        return std::string(formula);
    }
    // Deleted: at … lastDeleted; references beyond it move up by the count.
    const long long lastDeleted = count < 0 ? static_cast<long long>(at) - count - 1 : -1;
    // Indices before the change point, and index 0, keep their place. With at = 3 and count = -2,
    // row 5 moves to 3 and a deleted row 4 collapses to 3, the first surviving row after the gap;
    // inserting 2 at 3 turns row 3 into 5.
    const auto moved = [&](int index) {
        if (index < at || index == 0) {
            return index;
        }
        return count > 0 ? index + count : (index > lastDeleted ? index + count : at);
    };
    std::string out;
    std::size_t copied = 0;
    for (const FormulaToken& token : TokenizeFormula(formula)) {
        if (token.kind != FormulaToken::Kind::Reference &&
            token.kind != FormulaToken::Kind::Range) {
            continue;
        }
        const std::string_view written = formula.substr(token.begin, token.end - token.begin);
        const std::size_t colon = written.find(':');
        // Both ends are read again from the written text only to recover their "$" flags; the
        // token already holds their addresses.
        const auto firstWritten =
            ReadReference(written.substr(0, std::min(WordEnd(written, 0), colon)));
        std::optional<WrittenReference> lastWritten = firstWritten;
        if (colon != std::string_view::npos) {
            const std::size_t second = SkipSpaces(written, colon + 1);
            lastWritten = ReadReference(written.substr(second));
        }
        CellRef first = token.first;
        CellRef last = token.last;
        // Only the shifted axis is put in order, so low and high give the range's extent along it.
        if (Index(first, axis) > Index(last, axis)) {
            std::swap(Index(first, axis), Index(last, axis));
        }
        std::string replacement;
        const int low = Index(first, axis);
        const int high = Index(last, axis);
        // Only a reference lying wholly inside the deleted rows or columns becomes "#REF!"; one
        // that also covers surviving cells shrinks instead.
        const bool inDeleted = count < 0 && low >= at && high <= lastDeleted && low != 0;
        if (inDeleted) {
            replacement = std::string(kFormulaRefError);
        } else {
            // With rows 3 and 4 deleted, a range over rows 2 to 4 becomes rows 2 to 2, and a range
            // over rows 3 to 6 becomes rows 3 to 4.
            Index(first, axis) = moved(low);
            // The end of a range that lay in the deleted part ends just before it.
            Index(last, axis) =
                count < 0 && high >= at && high <= lastDeleted ? at - 1 : moved(high);
            // An unchanged reference is left as written, keeping its spacing and letter case.
            if (first == token.first && last == token.last) {
                continue;
            }
            replacement = WriteReference(first, firstWritten->fixedColumn, firstWritten->fixedRow);
            if (token.kind == FormulaToken::Kind::Range) {
                replacement +=
                    ":" + WriteReference(last, lastWritten->fixedColumn, lastWritten->fixedRow);
            }
        }
        // Text between rewritten tokens is copied as it stands, starting at the end of the
        // previous replacement.
        out.append(formula.substr(copied, token.begin - copied));
        out += replacement;
        copied = token.end;
    }
    out.append(formula.substr(copied));
    return out;
}

} // namespace brevol
