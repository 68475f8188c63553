#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// A delimiter setting resolved once, for callers that split many lines.
struct Delimiter
{
    std::string text; // " ", "\t", "," or the setting itself, taken literally
    bool csv = false; // quoted fields and doubled quotes ("<CSV>")
};

// "<space>", "<tab>" and "<CSV>" (any case) name a blank, a tab and the comma
// with CSV quoting; anything else is the delimiter itself.
Delimiter ResolveDelimiter(std::string_view setting);

// The fields of one line as views, so that a reader splitting millions of
// lines copies no field. Splits exactly as SplitDelimitedLine does, in one
// pass over the line. The views point into the line or into storage of this
// object and stay valid until the next split() or until the line goes away.
class DelimitedFields
{
public:
    // Returns the error text, empty when the line split cleanly. On an error
    // the fields gathered before the faulty one are kept.
    const std::string& split(const Delimiter& delimiter, std::string_view line);

    std::size_t count() const { return m_fields.size(); }
    std::string_view operator[](std::size_t index) const { return m_fields[index]; }
    const std::vector<std::string_view>& fields() const { return m_fields; }
    const std::string& error() const { return m_error; }

private:
    void add(std::string_view line, std::size_t begin, std::size_t end, bool stripQuotes);

    std::vector<std::string_view> m_fields;
    std::string m_unquoted; // fields that lost their quotes; never reallocated during a split
    std::string m_error;
};

} // namespace brevol
