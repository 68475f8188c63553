/*
 * Checks the header-row guess and the header-label rules against a small in-memory grid. Rows
 * serves DetectHeaderRow through the TextGrid interface, using 1-based row and column numbers.
 * Each table case names the row expected to hold labels, with 0 meaning none. The label test then
 * applies three labels to a two-column project.
 */
#include "import/HeaderRow.h"

#include "project/ProjectOperations.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

// A grid of rows of cells, for the header guess.
class Rows : public TextGrid
{
public:
    explicit Rows(std::vector<std::vector<std::string>> rows) : m_rows(std::move(rows)) {}
    // Scans from the last row upward and returns the 1-based number of the first row that has a
    // non-empty cell. With no such row, or no rows at all, it returns 0; for example, {{"a"},{""}}
    // gives 1.
    std::int64_t lastRowWithData() const override
    {
        for (std::size_t r = m_rows.size(); r > 0; --r) {
            for (const auto& cell : m_rows[r - 1]) {
                if (!cell.empty()) {
                    return static_cast<std::int64_t>(r);
                }
            }
        }
        return 0;
    }
    // Takes, over all rows, the largest 1-based column whose cell is non-empty. Each row is
    // scanned from its end only down to just past the best column found so far. For example,
    // {{"a","",""},{"","b"}} gives 2.
    int lastColumnWithData() const override
    {
        std::size_t last = 0;
        for (const auto& row : m_rows) {
            for (std::size_t c = row.size(); c > last; --c) {
                if (!row[c - 1].empty()) {
                    last = c;
                    break;
                }
            }
        }
        return static_cast<int>(last);
    }
    // A row or column out of range reads as empty text, so the guess can ask for cells past the
    // end of a short or ragged row.
    std::string_view cellText(std::int64_t row, int column) const override
    {
        if (row < 1 || row > static_cast<std::int64_t>(m_rows.size())) {
            return {};
        }
        const auto& cells = m_rows[static_cast<std::size_t>(row - 1)];
        if (column < 1 || column > static_cast<int>(cells.size())) {
            return {};
        }
        return cells[static_cast<std::size_t>(column - 1)];
    }

private:
    std::vector<std::vector<std::string>> m_rows;
};

struct HeaderCase
{
    const char* what;
    std::vector<std::vector<std::string>> rows;
    int expected;
};

TEST(DetectHeaderRowTest, FindsARowOfWordsOverNumbers)
{
    const std::vector<HeaderCase> cases{
        {"age weight", {{"Age", "Weight"}, {"30", "70"}, {"41", "82.5"}}, 1},
        {"one column", {{"Age"}, {"30"}}, 0},
        {"numbers only", {{"1", "2"}, {"3", "4"}}, 0},
        {"half words is not more than half", {{"Age", "7"}, {"1", "2"}}, 0},
        {"two of three", {{"Age", "", "Sex"}, {"1", "2", "3"}}, 1},
        // Rows joined and trimmed must be longer than 2 characters.
        {"short first row", {{"a", ""}, {"Age", "Sex"}, {"1", "2"}}, 2},
        {"blank first row", {{" ", "\t"}, {"x", "y"}, {"1", "2"}}, 2},
        {"beyond row five", {{"1", "2"}, {}, {}, {}, {}, {"Age", "Sex"}}, 0},
        {"empty", {}, 0},
    };
    for (const HeaderCase& c : cases) {
        // The case name is printed with any failure, so the case that broke can be found.
        EXPECT_EQ(DetectHeaderRow(Rows(c.rows)), c.expected) << c.what;
    }
}

TEST(HeaderLabelTest, TrimsCutsAndFallsBackToTheColumnName)
{
    EXPECT_EQ(HeaderLabel("  Weight ", 2), "Weight");
    EXPECT_EQ(HeaderLabel("Education", 3), "Educatio");
    EXPECT_EQ(HeaderLabel("   ", 4), "Col 4");
    EXPECT_EQ(HeaderLabel("", 12), "Col 12");
    // Eight bytes would end inside the last character: it goes whole.
    EXPECT_EQ(HeaderLabel("abcdefgé", 1), "abcdefg");
    EXPECT_EQ(HeaderLabel("Größe12", 1), "Größe1");

    Project project = NewProject();
    project.sheet.setColumnCount(2);
    // Three labels go to two columns: the third is expected to be dropped and the empty one to
    // fall back to "Col 2", so the column count stays at 2.
    ApplyHeaderLabels(project, {"Age", "", "Ignored"});
    EXPECT_EQ(project.column(1).label, "Age");
    EXPECT_EQ(project.column(2).label, "Col 2");
    EXPECT_EQ(project.columnCount(), 2);
}

} // namespace
} // namespace brevol
