#pragma once

#include "import/ImportProgress.h"
#include "import/workbook/WorkbookLimits.h"
#include "import/workbook/WorkbookReader.h"

#include <string>
#include <vector>

namespace brevol {

// An Excel 97 workbook (".xls", a compound file holding a BIFF stream),
// read through FreeXL, which loads the whole workbook when it opens it.
class XlsWorkbook
{
public:
    explicit XlsWorkbook(const WorkbookLimits& limits);
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // Opens and lists the worksheets; false when FreeXL cannot load the
    // file (not a workbook, damaged, protected by a password).
    bool open(const std::string& path);
    const std::vector<std::string>& sheetNames() const { return m_names; }

    // Replaces the sheet's content with that of worksheet `index`.
    WorksheetImport readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress);

    const std::string& error() const { return m_error; }

private:
    WorkbookLimits m_limits;
    const void* m_handle = nullptr;
    std::vector<std::string> m_names;
    std::string m_error;
};

} // namespace brevol
