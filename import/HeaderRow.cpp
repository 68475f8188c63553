/*
 * Guesses whether an imported grid starts with a header row and turns header fields into column
 * labels. DetectHeaderRow takes the first early row with real content as the candidate and accepts
 * it when most of its cells are non-numeric. HeaderLabel and ApplyHeaderLabels then shorten the
 * chosen row's fields into labels for the project's columns.
 */
#include "import/HeaderRow.h"

#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <algorithm>

namespace brevol {

namespace {

constexpr std::int64_t kHeaderCandidateRows = 5;
constexpr std::size_t kLabelLength = 8;

} // namespace

int DetectHeaderRow(const TextGrid& grid)
{
    const int columns = grid.lastColumnWithData();
    if (columns < 2) {
        return 0;
    }
    const std::int64_t rows = std::min(kHeaderCandidateRows, grid.lastRowWithData());
    std::int64_t candidate = 0;
    for (std::int64_t r = 1; r <= rows && candidate == 0; ++r) {
        std::string joined;
        for (int c = 1; c <= columns; ++c) {
            if (c > 1) {
                joined += ' ';
            }
            joined += grid.cellText(r, c);
        }
        // Tabs become blanks, because the trim removes only blanks; a row holding nothing but tabs
        // and blanks then counts as empty.
        std::replace(joined.begin(), joined.end(), '\t', ' ');
        if (TrimSpaces(joined).size() > 2) {
            candidate = r;
        }
    }
    if (candidate == 0) {
        return 0;
    }
    int words = 0;
    for (int c = 1; c <= columns; ++c) {
        const std::string_view text = TrimSpaces(grid.cellText(candidate, c));
        if (!text.empty() && !IsNumber(text)) {
            ++words;
        }
    }
    // With 5 columns, 3 word cells are needed (6 > 5); with 4 columns, 2 word cells are not
    // enough.
    return 2 * words > columns ? static_cast<int>(candidate) : 0;
}

std::string HeaderLabel(std::string_view field, int column)
{
    std::string_view label = TrimSpaces(field);
    if (label.empty()) {
        return "Col " + std::to_string(column);
    }
    if (label.size() > kLabelLength) {
        std::size_t cut = kLabelLength;
        // Back off over continuation bytes so no character is cut in two.
        while (cut > 0 && (static_cast<unsigned char>(label[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        label = label.substr(0, cut);
    }
    return std::string(label);
}

void ApplyHeaderLabels(Project& project, const std::vector<std::string>& fields)
{
    const int count = std::min(static_cast<int>(std::min<std::size_t>(fields.size(), INT32_MAX)),
                               project.columnCount());
    for (int c = 1; c <= count; ++c) {
        project.column(c).label = HeaderLabel(fields[static_cast<std::size_t>(c - 1)], c);
    }
}

} // namespace brevol
