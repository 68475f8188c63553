#pragma once

#include "import/ImportProgress.h"
#include "import/workbook/WorkbookLimits.h"
#include "import/workbook/WorkbookReader.h"
#include "import/workbook/ZipArchive.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// An OpenDocument spreadsheet (".ods"): a zip archive whose content part
// holds every table (worksheet) in turn. The part streams through
// XmlElementStream a row at a time; repeated rows and cells (how the format
// writes long runs of equal or empty cells) cost nothing while they are
// empty.
class OdsWorkbook
{
public:
    explicit OdsWorkbook(const WorkbookLimits& limits);

    bool open(const std::string& path);
    bool openBytes(std::string_view bytes); // the bytes must outlive the workbook

    // Whether the archive says it is a spreadsheet document.
    bool isSpreadsheet() const;
    // Why it is not: the part that is missing, or the mimetype it has.
    std::string notSpreadsheetReason() const;

    // Lists the tables; false when the content part cannot be read.
    bool load();
    const std::vector<std::string>& sheetNames() const { return m_names; }

    // Replaces the sheet's content with that of table `index`.
    WorksheetImport readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress);

    const std::string& error() const { return m_error; }

private:
    WorkbookLimits m_limits;
    ZipArchive m_zip;
    std::vector<std::string> m_names;
    std::string m_error;
};

} // namespace brevol
