#pragma once

#include "pattern/PatternModel.h"

#include <istream>
#include <string>
#include <string_view>

namespace pattern {

// Reads the six sections of "PATTERN.IN": the counts NITEM NFAC NCOV, one row
// line per factor and covariate, NPROF, one profile line per covariate, NPAT
// and one line per response pattern.
//
// Counts are free-form: whole numbers separated by blanks, commas or line
// ends, each count read starting on a new line. Row and profile lines hold an
// 8-character label in columns 1-8 (columns 9-10 ignored) and ten 10-column
// numeric fields from column 11; a row with more than ten values continues on
// further lines in the same layout, whose columns 1-10 are ignored. Pattern
// lines hold one digit per item from column 1; a blank reads as 0.
//
// Throws PatternInputError naming file, line, column and what was expected.
class PatternInputReader
{
public:
    static constexpr int kFieldsPerLine = 10;
    static constexpr int kFieldWidth = 10;
    static constexpr int kFirstFieldColumn = 11;
    static constexpr int kLabelWidth = 8;

    PatternInputReader(std::istream& in, std::string fileName);

    PatternModel Read();

private:
    struct Count
    {
        int value;
        int line;
        int column;
    };

    bool NextLine();
    void StartLine(const std::string& expected);
    Count ReadCount(const std::string& name, const std::string& meaning);
    void CheckCount(const Count& count, const std::string& name, int lowest, int highest,
                    const std::string& meaning) const;
    std::string ReadRow(int nValues, std::vector<double>& values, const std::string& lineMeaning,
                        const std::string& valueName);
    void ReadPattern(int patternNumber, int nItem, std::vector<int>& digits);
    [[noreturn]] void Fail(int line, int column, const std::string& problem,
                           const std::string& expected) const;
    [[noreturn]] void FailAtEnd(const std::string& expected) const;

    std::istream& m_in;
    std::string m_fileName;
    std::string m_line;
    int m_lineNumber = 0;
    std::size_t m_position = 0;
    bool m_atListStart = true; // no value read yet in the current free-form read
};

} // namespace pattern
