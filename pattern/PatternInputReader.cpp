/*
 * Parses the input text into a PatternModel, section by section and in file order. NextLine
 * supplies each line, stripped of a trailing CR and of a first-line byte-order mark, and resets
 * the read position. StartLine and ReadCount read the free-form counts. ReadRow reads the
 * fixed-column rows and profiles, and ReadPattern reads the response digits. The counts must be
 * read and checked before the lines whose number and width depend on them. Every problem goes
 * through Fail, which throws PatternInputError carrying the line, the 1-based column and the
 * expected content.
 */
#include "pattern/PatternInputReader.h"

#include "pattern/NumericField.h"
#include "pattern/PatternInputError.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace pattern {

namespace {

// A generous bound that keeps NFAC + NCOV and the sizes derived from it far
// from overflow.
constexpr int kMaxCovariates = 100000;

std::string Str(int value)
{
    return std::to_string(value);
}

// Tab and CR count as blanks between counts; a CR can still sit mid-line after NextLine strips
// only the last one.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

PatternInputReader::PatternInputReader(std::istream& in, std::string fileName)
    : m_in(in), m_fileName(std::move(fileName))
{}

PatternModel PatternInputReader::Read()
{
    PatternModel model;

    // All three counts are parsed before any is range-checked, so a malformed NCOV is reported
    // ahead of an out-of-range NITEM.
    StartLine("the counts NITEM NFAC NCOV");
    const Count nItem = ReadCount("NITEM", "the number of items per pattern");
    const Count nFac = ReadCount("NFAC", "the number of latent factors");
    const Count nCov = ReadCount("NCOV", "the number of covariates");
    CheckCount(nItem, "NITEM", 1, PatternModel::kMaxItems, "the number of items per pattern");
    CheckCount(nFac, "NFAC", 1, PatternModel::kMaxFactors, "the number of latent factors");
    CheckCount(nCov, "NCOV", 0, kMaxCovariates, "the number of covariates");
    model.nItem = nItem.value;
    model.nFac = nFac.value;
    model.nCov = nCov.value;

    // One row per factor, then one per covariate. Each row appends nItem values, so coef ends up
    // nRow() x nItem, row-major, as Coef expects.
    for (int r = 0; r < model.nRow(); ++r) {
        const std::string meaning =
            "row line " + Str(r + 1) + " of " + Str(model.nRow()) +
            (r < model.nFac ? " (loadings on factor " + Str(r + 1) + ")"
                            : " (effects of covariate " + Str(r - model.nFac + 1) + ")");
        model.labels.push_back(ReadRow(model.nItem, model.coef, meaning, "item"));
    }

    StartLine("the count NPROF");
    const Count nProf = ReadCount("NPROF", "the number of covariate profiles");
    CheckCount(nProf, "NPROF", 0, PatternModel::kMaxProfiles, "the number of covariate profiles");
    model.nProf = nProf.value;

    // Each covariate's profile line appends nProf values, laid out as Xval expects. Its label
    // replaces the label of that covariate's row line. With NCOV 0 no profile lines are read, but
    // NPROF is still required.
    for (int c = 0; c < model.nCov; ++c) {
        const std::string meaning = "profile line " + Str(c + 1) + " of " + Str(model.nCov) +
                                    " (values of covariate " + Str(c + 1) + ")";
        model.labels[static_cast<std::size_t>(model.nFac + c)] =
            ReadRow(model.nProf, model.xval, meaning, "profile");
    }

    StartLine("the count NPAT");
    const Count nPat = ReadCount("NPAT", "the number of response patterns");
    // The upper bound INT_MAX rejects only negative counts; CheckCount then phrases the range as
    // "0 or more".
    CheckCount(nPat, "NPAT", 0, INT_MAX, "the number of response patterns");
    model.nPat = nPat.value;

    for (int p = 0; p < model.nPat; ++p) {
        ReadPattern(p + 1, model.nItem, model.ipat);
    }
    return model;
}

bool PatternInputReader::NextLine()
{
    if (!std::getline(m_in, m_line)) {
        return false;
    }
    ++m_lineNumber;
    if (!m_line.empty() && m_line.back() == '\r') {
        m_line.pop_back();
    }
    // Some editors start a file with a byte-order mark; it is not content.
    if (m_lineNumber == 1 && m_line.starts_with("\xEF\xBB\xBF")) {
        m_line.erase(0, 3);
    }
    m_position = 0;
    return true;
}

// Always consumes a fresh line, so each count list starts on a new line and anything left on the
// previous line is ignored.
void PatternInputReader::StartLine(const std::string& expected)
{
    if (!NextLine()) {
        FailAtEnd(expected);
    }
    m_atListStart = true;
}

PatternInputReader::Count PatternInputReader::ReadCount(const std::string& name,
                                                        const std::string& meaning)
{
    // Blanks, commas and line ends all separate counts, and the search runs across lines. After a
    // value, one comma is allowed before the next count, but a comma at the start of a list or a
    // second comma in a row fails, as in "3,,2".
    const std::string expected = name + " (" + meaning + "), a whole number";
    // A comma at the start of the list, or after another comma, stands for an
    // empty value, which no count may be.
    bool commaSeen = m_atListStart;
    for (;;) {
        if (m_position >= m_line.size()) {
            if (!NextLine()) {
                FailAtEnd(expected);
            }
            continue;
        }
        const char c = m_line[m_position];
        if (IsBlank(c)) {
            ++m_position;
            continue;
        }
        if (c == ',') {
            if (commaSeen) {
                Fail(m_lineNumber, static_cast<int>(m_position) + 1,
                     "a comma follows a comma or starts the list", expected);
            }
            commaSeen = true;
            ++m_position;
            continue;
        }
        break;
    }

    const int column = static_cast<int>(m_position) + 1;
    bool negative = false;
    // The loop above stopped on a character that is not a blank or a comma, so m_position is
    // inside the line here.
    if (m_line[m_position] == '+' || m_line[m_position] == '-') {
        negative = m_line[m_position] == '-';
        ++m_position;
    }
    long long value = 0;
    int digits = 0;
    while (m_position < m_line.size()) {
        const char c = m_line[m_position];
        if (c >= '0' && c <= '9') {
            ++digits;
            // Saturating at 2^40 keeps value from overflowing long long on long digit runs. For
            // example, "99999999999999" caps at 1099511627776 and is then reported as too large.
            value = std::min<long long>(value * 10 + (c - '0'), 1LL << 40);
            ++m_position;
        } else if (IsBlank(c) || c == ',') {
            break;
        } else {
            Fail(m_lineNumber, static_cast<int>(m_position) + 1,
                 DescribeCharacter(c) + " is not valid in a whole number", expected);
        }
    }
    // Any other non-digit already failed in the loop, so no digits means a sign followed by a
    // blank, a comma or the line end.
    if (digits == 0) {
        Fail(m_lineNumber, column, "a sign has no digits", expected);
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX || value < INT_MIN) {
        Fail(m_lineNumber, column, name + " is too large", expected);
    }
    m_atListStart = false;
    return {static_cast<int>(value), m_lineNumber, column};
}

// Reports the error at the count's own line and column, with the allowed range in the expected
// text.
void PatternInputReader::CheckCount(const Count& count, const std::string& name, int lowest,
                                    int highest, const std::string& meaning) const
{
    if (count.value >= lowest && count.value <= highest) {
        return;
    }
    std::string range = "from " + Str(lowest) + " to " + Str(highest);
    if (highest == INT_MAX) {
        range = Str(lowest) + " or more";
    }
    Fail(count.line, count.column, name + " is " + Str(count.value), meaning + ", " + range);
}

std::string PatternInputReader::ReadRow(int nValues, std::vector<double>& values,
                                        const std::string& lineMeaning,
                                        const std::string& valueName)
{
    // Ten fields per line, rounded up, with at least one line. 23 values take lines of 10, 10 and
    // 3 fields, and 0 values still consume one line for the label.
    const int nLines = std::max(1, (nValues + kFieldsPerLine - 1) / kFieldsPerLine);
    std::string label;
    for (int li = 0; li < nLines; ++li) {
        if (!NextLine()) {
            FailAtEnd(li == 0 ? lineMeaning
                              : "continuation line " + Str(li + 1) + " of " + Str(nLines) + " of " +
                                    lineMeaning + " (columns 1-10 ignored)");
        }
        if (li == 0) {
            // The label comes from the first line only, cut or blank-padded to 8 characters.
            label = m_line.substr(0, std::min<std::size_t>(m_line.size(), kLabelWidth));
            label.resize(kLabelWidth, ' ');
        }
        const int nFields = std::min(kFieldsPerLine, nValues - li * kFieldsPerLine);
        for (int fi = 0; fi < nFields; ++fi) {
            const int firstColumn = kFirstFieldColumn + fi * kFieldWidth;
            const auto start = static_cast<std::size_t>(firstColumn - 1);
            // A line that ends early gives a short or empty field, which parses as 0. A line that
            // does not reach column 11 reads every field as 0.
            const std::string_view field =
                start < m_line.size()
                    ? std::string_view(m_line).substr(start, static_cast<std::size_t>(kFieldWidth))
                    : std::string_view();
            const NumericField read = ParseNumericField(field);
            if (!read.Ok()) {
                const int number = li * kFieldsPerLine + fi + 1;
                // errorOffset is 0-based within the field, so adding it to the field's first
                // column gives the 1-based column of the fault.
                Fail(m_lineNumber, firstColumn + read.errorOffset,
                     read.problem + " (columns " + Str(firstColumn) + "-" +
                         Str(firstColumn + kFieldWidth - 1) + ")",
                     "a number for " + valueName + " " + Str(number) + " of " + lineMeaning +
                         ", such as -1.25, 1.5E-2 or 125000 (no decimal point: the last five "
                         "digits are decimals)");
            }
            values.push_back(read.value);
        }
    }
    return label;
}

void PatternInputReader::ReadPattern(int patternNumber, int nItem, std::vector<int>& digits)
{
    const std::string meaning = "pattern line " + Str(patternNumber);
    if (!NextLine()) {
        FailAtEnd(meaning + ", one response digit per item");
    }
    // Only columns 1 to nItem are read, and anything after them is ignored. Columns past the
    // line's end read as blanks, which become 0, but a tab is not accepted as a response.
    for (int j = 0; j < nItem; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const char c = at < m_line.size() ? m_line[at] : ' ';
        if (c == ' ') {
            digits.push_back(0);
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c - '0');
        } else {
            Fail(m_lineNumber, j + 1, DescribeCharacter(c) + " is not a response",
                 "a digit 0-9 or a blank for item " + Str(j + 1) + " of " + meaning);
        }
    }
}

void PatternInputReader::Fail(int line, int column, const std::string& problem,
                              const std::string& expected) const
{
    // The message text is assembled here, and the line and column are also stored in the exception
    // for callers.
    throw PatternInputError(m_fileName + ", line " + Str(line) + ", column " + Str(column) + ": " +
                                problem + "; expected " + expected,
                            line, column);
}

void PatternInputReader::FailAtEnd(const std::string& expected) const
{
    // bad() separates a failed read from a normal end of input. Either way the fault is placed at
    // column 1 of the line after the last one read.
    const std::string problem =
        m_in.bad() ? "the file cannot be read any further" : "the file ends here";
    Fail(m_lineNumber + 1, 1, problem, expected);
}

} // namespace pattern
