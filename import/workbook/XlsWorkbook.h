#pragma once

#include "import/ImportProgress.h"
#include "import/workbook/WorkbookLimits.h"
#include "import/workbook/WorkbookReader.h"

#include <string>
#include <vector>

namespace brevol {

// An Excel 97 workbook (".xls", a compound file holding a BIFF stream),
// read through FreeXL. FreeXL runs in a child process (IsolatedReader):
// damaged files make it read out of bounds or lose memory, and none of that
// may reach the workbench. The child sends names and cells as text (XlsReply).
class XlsWorkbook
{
public:
    explicit XlsWorkbook(const WorkbookLimits& limits);

    // Opens and lists the worksheets; false when FreeXL cannot load the
    // file (not a workbook, damaged, protected by a password).
    bool open(const std::string& path);
    const std::vector<std::string>& sheetNames() const { return m_names; }

    // Replaces the sheet's content with that of worksheet `index`.
    WorksheetImport readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress);

    const std::string& error() const { return m_error; }

private:
    WorkbookLimits m_limits;
    std::string m_path;
    std::vector<std::string> m_names;
    std::string m_error;
};

// What the child does: lists the worksheets, or sends the cells of one, as
// records written to `fd`. False when the parent stopped listening.
bool ListXlsWorksheets(const std::string& path, int fd);
bool SendXlsWorksheet(const std::string& path, std::size_t index, int fd);

} // namespace brevol
