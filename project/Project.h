#pragma once

#include "project/ColumnAttributes.h"
#include "project/ModelSettings.h"
#include "project/Sheet.h"

#include <string>

namespace brevol {

// Everything one data window holds. The column specs live in the sheet, one
// per sheet column, so inserting or deleting columns keeps them in step.
// Create one with NewProject() (ProjectOperations.h) for the defaults of a
// new project; a default-constructed Project has an empty sheet.
struct Project
{
    std::string fileName;             // full path; empty until saved, opened or checked
    std::string caption = "Untitled"; // derived by SetFileName
    // The file name was made from an imported data file's: the project has
    // not been saved or opened as that file, which may be an older project.
    bool namedAfterImport = false; // cleared by SetFileName
    bool modified = false;
    Sheet sheet;
    ModelSettings settings;

    int rowCount() const { return sheet.rowCount(); }
    int columnCount() const { return sheet.columnCount(); }
    ColumnAttributes& column(int c) { return sheet.column(c); }
    const ColumnAttributes& column(int c) const { return sheet.column(c); }
};

} // namespace brevol
