/*
 * Parses the bytes of an input file into an EngineInput, or into the message for its first
 * problem. Reader splits the bytes into lines once and then walks them in a fixed order: title,
 * parameter line, response labels, factor names with covariate labels, format line, row count,
 * then the fixed-column data rows. Each step advances a shared line index and reports a failure
 * through Fail or Missing. Both store the text in m_problem and return false, so every caller
 * stops at once. The counts on the parameter line decide how many name lines are read and how many
 * format columns are expected.
 */
#include "engine/EngineInput.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// Names sit in fixed slots of 9 characters, 8 slots to a line.
constexpr int kNameWidth = 9;
constexpr int kNamesPerLine = 8;

// Splits into lines at LF, dropping a CR before it; a last line without LF
// counts, an empty remainder after the final LF does not.
std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    // For "a\r\nb" the lines are "a" and "b", and for "a\n\n" they are "a" and one empty line. An
    // empty input gives no lines. The views point into bytes, so the bytes must outlive the
    // result.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

// A whole number written with digits only (no sign), or -1.
long long WholeNumber(std::string_view text, long long cap)
{
    // More than 18 characters is refused before parsing, so from_chars is never given a value
    // beyond the long long range.
    if (text.empty() || text.size() > 18) {
        return -1;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in "12x" or "3.5", fail the end test, and a leading sign is refused
    // explicitly.
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' ||
        text[0] == '+') {
        return -1;
    }
    // Values above cap are clamped to it, so a huge number still reaches the caller's range test
    // as a large value instead of as a parse error.
    return std::min(value, cap);
}

// Splits at runs of spaces and tabs; leading, trailing and repeated blanks yield no empty fields,
// so "  2 5\t10 " gives 2, 5 and 10.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

class Reader
{
public:
    // m_lines views into bytes, so the bytes must stay alive as long as the Reader is used.
    Reader(std::string_view bytes, std::string fileName)
        : m_lines(SplitLines(bytes)), m_fileName(std::move(fileName))
    {}

    EngineInputResult Read()
    {
        EngineInputResult result;
        if (!ReadAll(result.input)) {
            result.ok = false;
            result.message = m_problem;
            // On failure the partly filled input is replaced by an empty one, so no half-read data
            // reaches the caller.
            result.input = {};
        }
        return result;
    }

private:
    bool Fail(std::size_t lineIndex, const std::string& problem)
    {
        // lineIndex is zero-based, so the line is shown as lineIndex + 1.
        m_problem = "Line " + std::to_string(lineIndex + 1) + " of " + m_fileName + " " + problem;
        return false;
    }

    bool Missing(std::size_t lineIndex, const std::string& what)
    {
        m_problem =
            m_fileName + " ends at line " + std::to_string(lineIndex) + ", before " + what + ".";
        return false;
    }

    bool ReadAll(EngineInput& in)
    {
        if (m_lines.empty()) {
            m_problem = m_fileName + " is empty.";
            return false;
        }
        std::size_t at = 0;
        in.title = std::string(m_lines[at++]);
        // A leading UTF-8 byte-order mark is removed so that it does not become part of the title.
        if (in.title.size() >= 3 && in.title.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            in.title.erase(0, 3);
        }
        if (at >= m_lines.size()) {
            return Missing(at, "the parameter line (line 2)");
        }
        if (!ReadParameters(at, in)) {
            return false;
        }
        ++at;
        // ReadNames moves at past the lines it reads, so the factor and covariate names start on
        // the line after the last response-label line.
        if (!ReadNames(at, in.items, "response labels", in.itemLabels)) {
            return false;
        }
        std::vector<std::string> names;
        // Factor names and covariate labels share one run of slots and are split by the factor
        // count. With 2 factors and 7 covariates, slots 1-2 hold the factors and slots 3-9 the
        // covariates, over two lines.
        if (!ReadNames(at, in.factors + in.covariates, "factor names and covariate labels",
                       names)) {
            return false;
        }
        in.factorNames.assign(names.begin(), names.begin() + in.factors);
        in.covariateLabels.assign(names.begin() + in.factors, names.end());
        // Empty slots get numbered default names, such as "Item 3" for the third item.
        Fill(in.itemLabels, "Item ");
        Fill(in.factorNames, "Factor ");
        Fill(in.covariateLabels, "Cov ");
        if (at >= m_lines.size()) {
            return Missing(at, "the format line");
        }
        if (!ReadFormats(at, in)) {
            return false;
        }
        ++at;
        if (at >= m_lines.size()) {
            return Missing(at, "the row count line");
        }
        const std::string countText(brevol::TrimBlanks(m_lines[at]));
        // Clamping at 2^50 means a larger count can only fail the later comparison with the rows
        // present.
        const long long declared = WholeNumber(countText, 1LL << 50);
        if (declared < 0) {
            return Fail(at,
                        "should hold the number of data rows, but holds \"" + countText + "\".");
        }
        ++at;
        return ReadRows(at, declared, in);
    }

    bool ReadParameters(std::size_t at, EngineInput& in)
    {
        const std::vector<std::string_view> fields = Fields(m_lines[at]);
        // Only fields 1, 2, 4, 8 and 12 are read; the other seven must be present but are not
        // checked.
        if (fields.size() != 12) {
            return Fail(at, "should be the parameter line of 12 fields (factors, items, 10, "
                            "covariates, 1 2 5, Newton cycles, 0 0.0 T, weight kind), but has " +
                                std::to_string(fields.size()) + ".");
        }
        struct Count
        {
            int index;
            const char* meaning;
            long long lowest;
            long long highest;
            int* target;
        };
        const Count counts[] = {
            {0, "number of factors", 0, EngineInput::kMaxFactors, &in.factors},
            {1, "number of response items", 2, EngineInput::kMaxItems, &in.items},
            {3, "number of covariates", 0, EngineInput::kMaxCovariates, &in.covariates},
            {7, "number of Newton cycles", 0, 1000000, &in.newtonCycles},
            {11, "weight kind", 0, 2, &in.weightKind},
        };
        for (const Count& count : counts) {
            const std::string_view text = fields[static_cast<std::size_t>(count.index)];
            // Clamping at 2^40 gives an oversized number the range message below instead of an
            // overflow; the int cast happens only after the range test.
            const long long value = WholeNumber(text, 1LL << 40);
            if (value < 0) {
                return Fail(at, "should give the " + std::string(count.meaning) + " as field " +
                                    std::to_string(count.index + 1) +
                                    " of the parameter line, but holds \"" + std::string(text) +
                                    "\".");
            }
            // Newton cycles above 1000000 are clamped to that limit instead of being refused.
            if (count.index == 7) {
                // Any larger cap is as good as no cap at all.
                *count.target = static_cast<int>(std::min(value, count.highest));
                continue;
            }
            if (value < count.lowest || value > count.highest) {
                std::string problem = "gives " + std::to_string(value) + " as the " +
                                      count.meaning + "; it must lie between " +
                                      std::to_string(count.lowest) + " and " +
                                      std::to_string(count.highest);
                // Fewer than 2 items gets its own wording, singular for 1 and plural for 0.
                if (count.index == 1 && value < 2) {
                    problem = "gives " + std::to_string(value) + " response item" +
                              (value == 1 ? "" : "s") + "; at least 2 are needed";
                }
                return Fail(at, problem + ".");
            }
            *count.target = static_cast<int>(value);
        }
        // Tested after the loop because it needs both counts; with 4 items at most 3 factors are
        // allowed.
        if (in.factors >= in.items) {
            return Fail(at, "asks for " + std::to_string(in.factors) + " factors with " +
                                std::to_string(in.items) + " response items; at most " +
                                std::to_string(in.items - 1) +
                                (in.items - 1 == 1 ? " factor" : " factors") + " can be fitted.");
        }
        return true;
    }

    bool ReadNames(std::size_t& at, int count, const std::string& what,
                   std::vector<std::string>& names)
    {
        // Rounds count / 8 up to whole lines: 10 names take 2 lines, 8 and then 2, and a count of
        // 0 reads no line.
        const int lines = (count + kNamesPerLine - 1) / kNamesPerLine;
        for (int li = 0; li < lines; ++li, ++at) {
            if (at >= m_lines.size()) {
                return Missing(at, "the " + what + " (line " + std::to_string(at + 1) + ")");
            }
            const std::string_view line = m_lines[at];
            // Counts that do not match the names run into the format line.
            if (!line.empty() && line[0] == '(' && ParseFormatLine(line).ok) {
                return Fail(at, "should hold " + what + ", but holds the format line; the " +
                                    "counts on line 2 do not match the names.");
            }
            const int onLine = std::min(kNamesPerLine, count - li * kNamesPerLine);
            for (int i = 0; i < onLine; ++i) {
                // Slot i starts at character 9i. A slot beyond the end of the line gives an empty
                // name, and a slot cut short by the line's end is taken as far as it goes.
                const std::size_t start = static_cast<std::size_t>(i * kNameWidth);
                names.push_back(start < line.size() ? std::string(brevol::TrimBlanks(
                                                          line.substr(start, kNameWidth)))
                                                    : "");
            }
        }
        return true;
    }

    static void Fill(std::vector<std::string>& names, const std::string& stem)
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty()) {
                names[i] = stem + std::to_string(i + 1);
            }
        }
    }

    bool ReadFormats(std::size_t at, EngineInput& in)
    {
        const FormatLineResult formats = ParseFormatLine(m_lines[at]);
        if (!formats.ok) {
            return Fail(at, "is not a valid format line: " + formats.message + ".");
        }
        // One column per item and covariate, plus one when weightKind is not 0: 3 items, 2
        // covariates and a weight give 6.
        const std::size_t expected =
            static_cast<std::size_t>(in.items + in.covariates) + (in.weightKind != 0 ? 1 : 0);
        if (formats.columns.size() != expected) {
            return Fail(at, "describes " + std::to_string(formats.columns.size()) +
                                " columns, but line 2 calls for " + std::to_string(expected) +
                                " (" + std::to_string(in.items) + " items, " +
                                std::to_string(in.covariates) + " covariates" +
                                (in.weightKind != 0 ? ", 1 weight column" : "") + ").");
        }
        in.formats = formats.columns;
        return true;
    }

    // Columns run in the order items, covariates, then the weight, which is the order the format
    // line describes.
    std::string ColumnName(const EngineInput& in, std::size_t column) const
    {
        const std::size_t items = in.itemLabels.size();
        const std::size_t covariates = in.covariateLabels.size();
        if (column < items) {
            return "item " + in.itemLabels[column];
        }
        if (column < items + covariates) {
            return "covariate " + in.covariateLabels[column - items];
        }
        return in.weightKind == 2 ? "the response frequency" : "the sampling weight";
    }

    bool ReadRows(std::size_t at, long long declared, EngineInput& in)
    {
        std::size_t end = m_lines.size();
        // Only trailing blank lines are dropped; a blank line between data rows still counts as a
        // row and then fails as too short.
        while (end > at && brevol::TrimBlanks(m_lines[end - 1]).empty()) {
            --end; // blank lines after the data are not rows
        }
        const long long present = static_cast<long long>(end - at);
        if (present != declared) {
            // The mismatch is reported on the row count line, one before the first data row.
            return Fail(at - 1, "says " + std::to_string(declared) + " data row" +
                                    (declared == 1 ? "" : "s") + " follow, but the file holds " +
                                    std::to_string(present) + ".");
        }
        const std::size_t columns = in.formats.size();
        std::size_t totalWidth = 0;
        for (const ColumnFormat& format : in.formats) {
            totalWidth += static_cast<std::size_t>(format.width);
        }
        const std::size_t items = static_cast<std::size_t>(in.items);
        const std::size_t covariates = static_cast<std::size_t>(in.covariates);
        in.responses.reserve(static_cast<std::size_t>(present) * items);
        in.covariateValues.reserve(static_cast<std::size_t>(present) * covariates);
        in.weights.reserve(static_cast<std::size_t>(present));
        for (long long row = 0; row < present; ++row) {
            const std::size_t lineIndex = at + static_cast<std::size_t>(row);
            const std::string_view line = m_lines[lineIndex];
            // Messages are built only for a fault: a large file has millions of fields.
            auto where = [row] { return "(data row " + std::to_string(row + 1) + ")"; };
            auto span = [](std::size_t position, std::size_t width) {
                return "columns " + std::to_string(position + 1) + "-" +
                       std::to_string(position + width);
            };
            std::size_t position = 0;
            // Stays 1.0 when there is no weight column, so each row then counts once.
            double weight = 1.0;
            for (std::size_t c = 0; c < columns; ++c) {
                const ColumnFormat& format = in.formats[c];
                const std::size_t width = static_cast<std::size_t>(format.width);
                // Fields are consecutive: under (3I1,F5.1) the items occupy columns 1-3 and the
                // covariate columns 4-8, so position is the sum of the earlier widths.
                if (position >= line.size()) {
                    return Fail(lineIndex, where() + " ends before the value of " +
                                               ColumnName(in, c) + " (" + span(position, width) +
                                               ").");
                }
                if (position + width > line.size()) {
                    // A cut-off value would be read as another number.
                    return Fail(lineIndex,
                                where() + " ends at column " + std::to_string(line.size()) +
                                    ", inside the value of " + ColumnName(in, c) + " (" +
                                    span(position, width) + "); the format line calls for " +
                                    std::to_string(totalWidth) + " columns.");
                }
                const std::string_view field = line.substr(position, width);
                const FieldValue value = ReadField(field, format);
                if (!value.ok) {
                    return Fail(lineIndex, where() + ": the value of " + ColumnName(in, c) + " (" +
                                               span(position, width) + ", \"" + std::string(field) +
                                               "\") " + value.problem + ".");
                }
                if (c < items) {
                    // ReadField returns a double, and only exactly 0, 1 or 9 passes, so 2 or 0.5
                    // is refused whatever the format.
                    if (value.value != 0.0 && value.value != 1.0 && value.value != 9.0) {
                        return Fail(lineIndex, where() + ": the response of " + ColumnName(in, c) +
                                                   " (" + span(position, width) + ", \"" +
                                                   std::string(brevol::TrimBlanks(field)) +
                                                   "\") is not 0, 1 or 9 (missing).");
                    }
                    // The cast keeps the value because it can only be 0, 1 or 9 here.
                    in.responses.push_back(static_cast<std::uint8_t>(value.value));
                } else if (c < items + covariates) {
                    in.covariateValues.push_back(value.value);
                } else {
                    // A weight of exactly 0 is accepted here; PrepareData later leaves such rows
                    // out.
                    if (value.value < 0.0) {
                        return Fail(lineIndex, where() + ": " + ColumnName(in, c) + " (" +
                                                   span(position, width) + ", \"" +
                                                   std::string(brevol::TrimBlanks(field)) +
                                                   "\") is negative.");
                    }
                    weight = value.value;
                }
                position += width;
            }
            // Text after the last format column must be blank, so a line longer than the format
            // calls for is refused rather than cut off.
            if (line.size() > totalWidth && !brevol::TrimBlanks(line.substr(totalWidth)).empty()) {
                return Fail(lineIndex, where() + " has characters after column " +
                                           std::to_string(totalWidth) +
                                           ", where the format line ends.");
            }
            // One weight per row, stored only after every field of the row has been read.
            in.weights.push_back(weight);
        }
        return true;
    }

    std::vector<std::string_view> m_lines;
    std::string m_fileName;
    std::string m_problem;
};

} // namespace

EngineInputResult ReadEngineInput(std::string_view bytes, const std::string& fileName)
{
    return Reader(bytes, fileName).Read();
}

} // namespace engine
