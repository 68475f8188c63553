#pragma once

#include <stdexcept>
#include <string>

namespace pattern {

// Input that cannot be read. what() is the complete message for the user:
// file, line, column, what was found and what was expected.
class PatternInputError : public std::runtime_error
{
public:
    PatternInputError(const std::string& message, int line, int column)
        : std::runtime_error(message), m_line(line), m_column(column)
    {}

    int Line() const { return m_line; }
    int Column() const { return m_column; }

private:
    int m_line;
    int m_column;
};

} // namespace pattern
