#pragma once

#include "import/workbook/WorkbookLimits.h"
#include "import/workbook/WorkbookReader.h"

#include <string>
#include <vector>

namespace brevol {

// The workbench's workbook reader: Excel 97 workbooks (".xls", through
// FreeXL), Office Open XML workbooks (".xlsx") and OpenDocument spreadsheets
// (".ods", both through libzip and pugixml), recognised by their content,
// whatever their names. The log names the file, its kind and its worksheets,
// or why they could not be listed. A zip archive that is not a whole
// workbook is taken for a damaged one, and the listing says what is wrong.
class WorkbookFiles : public WorkbookReader
{
public:
    explicit WorkbookFiles(const WorkbookLimits& limits = {});

    enum class Kind
    {
        None,
        Xls,
        Xlsx,
        Ods,
        Damaged // a zip archive (or the start of one) that holds neither
    };
    // What the file's first bytes and, for zip archives, its entries say. A
    // file that starts as a zip archive is a workbook or a damaged one, never
    // text: `damage` then gets why it cannot be read (an archive that cannot
    // be opened, no part of a workbook in it).
    static Kind Recognise(const std::string& path, std::string* damage = nullptr);

    // "The workbook … is damaged: …." for a zip archive that cannot be read.
    static std::string DamagedMessage(const std::string& path, const std::string& problem);

    bool test(const std::string& path) override;
    WorkbookListing list(const std::string& path, const std::string& logPath,
                         bool replace) override;
    WorksheetImport importSheet(int handle, int sheetIndex, Sheet& sheet,
                                ImportProgress& progress) override;

private:
    struct Listed
    {
        std::string path;
        Kind kind;
    };

    WorkbookLimits m_limits;
    std::vector<Listed> m_listed; // handle h is m_listed[h - 1]
};

} // namespace brevol
