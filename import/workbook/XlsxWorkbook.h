#pragma once

#include "import/ImportProgress.h"
#include "import/workbook/ExcelDates.h"
#include "import/workbook/WorkbookLimits.h"
#include "import/workbook/WorkbookReader.h"
#include "import/workbook/ZipArchive.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// An Office Open XML workbook (".xlsx"): a zip archive whose workbook part
// lists the worksheets, each a part of its own, with the texts of text cells
// gathered in a shared-strings part. Numbers whose style shows them as dates
// or times come as text ("2024-01-31"), as the other formats give them. Parts stream through
// XmlElementStream, one row or string at a time, so a million rows need no document in memory.
class XlsxWorkbook
{
public:
    explicit XlsxWorkbook(const WorkbookLimits& limits);

    bool open(const std::string& path);
    bool openBytes(std::string_view bytes); // the bytes must outlive the workbook

    // Reads the workbook part; false when the archive is not a workbook.
    bool load();
    const std::vector<std::string>& sheetNames() const { return m_names; }

    // Replaces the sheet's content with that of worksheet `index`.
    WorksheetImport readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress);

    const std::string& error() const { return m_error; }

private:
    bool readRelationships(const std::string& part, std::vector<std::string>& ids,
                           std::vector<std::string>& types, std::vector<std::string>& targets);
    bool loadSharedStrings();
    void loadStyles(const std::string& part);

    WorkbookLimits m_limits;
    ZipArchive m_zip;
    std::vector<std::string> m_names;
    std::vector<std::string> m_sheetParts;
    std::string m_sharedStringsPart;
    std::vector<DateKind> m_styleDates; // per cell style: whether its numbers show as dates
    bool m_epoch1904 = false;
    std::string m_strings;                   // every shared string, one after the other
    std::vector<std::uint64_t> m_stringEnds; // where each ends in m_strings
    std::string m_error;
};

} // namespace brevol
