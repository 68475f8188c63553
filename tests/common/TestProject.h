#pragma once

// Projects built column by column, for the tests of the project layer and
// of brevol-batch.

#include "project/Project.h"
#include "project/ProjectOperations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace brevol::test {

// One column of a test project: its type row, format code, label and cells
// from row 1 down (shorter columns leave the rest blank).
struct TestColumn
{
    std::string type;
    std::string format;
    std::string label;
    std::vector<std::string> cells;
};

// A project with exactly these columns; rows as many as the longest column.
// Columns with an I or F code get number cells, as the data window gives
// them; the others keep text cells and their type as written here.
inline Project MakeProject(const std::vector<TestColumn>& columns)
{
    std::size_t rows = 0;
    for (const TestColumn& column : columns) {
        rows = std::max(rows, column.cells.size());
    }
    Project project = NewProject();
    project.sheet = Sheet(static_cast<int>(rows), static_cast<int>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = static_cast<int>(i + 1);
        const TestColumn& column = columns[i];
        project.column(c) = ColumnAttributes{column.type, column.label, column.format};
        for (std::size_t r = 0; r < column.cells.size(); ++r) {
            project.sheet.setCellText(static_cast<int>(r + 1), c, column.cells[r]);
        }
        if (column.format.find_first_of("IiFf") != std::string::npos &&
            column.format.find_first_of("Aa") == std::string::npos) {
            ApplyColumnFormats(project, c);
        }
    }
    return project;
}

} // namespace brevol::test
