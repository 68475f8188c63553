#pragma once

#include "fileio/Result.h"
#include "import/ImportLimits.h"
#include "import/ImportProgress.h"
#include "import/stats/StatisticalKind.h"
#include "import/workbook/IsolatedReader.h"
#include "project/Sheet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brevol {

// The outcome of reading a statistics program's data file. The message names
// the file and says what is wrong with it.
struct StatisticalImport : Result
{
    bool cancelled = false;
    std::vector<std::string> names; // variable names in file order, as stored (untrimmed, uncut)
};

// Bounds on what a data file may make the reader do, so that a damaged or
// hostile file fails cleanly within seconds instead of taking all memory or
// hanging. Real data sets stay far below them.
struct StatisticalLimits
{
    std::uint64_t maxCells = kMaxImportCells;            // cases × variables
    std::uint64_t maxTextBytes = std::uint64_t(2) << 30; // all string values and names together
    std::uint64_t maxSheetBytes = std::uint64_t(2)
                                  << 30; // the sheet's memory, as SheetFiller reckons it
    IsolationLimits reader;              // the child process that runs ReadStat
};

// Replaces the sheet's cells by the data of a file of one of the kinds
// RecogniseStatisticalFile knows, from row 1 column 1: one row per case, one
// column per variable in file order (the sheet has as many rows and columns
// as the file has cases and variables).
//  - Numbers in plain decimal (whole numbers with all their digits, fractions
//    by the fewest decimals that read back as the same double, or the same
//    float for 4-byte floats; -0 is "0"); display-format decimals are ignored.
//  - System-missing values (SPSS sysmis, Stata "." and ".a" … ".z", SAS "."
//    and its special missings) are blank; SPSS user-missing values keep
//    their values.
//  - Numbers with a date, date-and-time or time display format are ISO text
//    (TemporalText).
//  - Strings in UTF-8, from the file's declared encoding (windows-1252 where
//    the format declares none: Stata up to release 117, portable and
//    transport files), trailing blanks trimmed; an empty string is blank.
// Column specs are left empty. A damaged file (cut before the data its header
// declares, contradictory header fields, a transport file whose length is not
// a whole number of 80-byte records) fails with the sheet as it was.
// ReadStat runs in a child process (RunIsolated).
StatisticalImport ReadStatisticalFile(const std::string& path, Sheet& sheet,
                                      ImportProgress& progress,
                                      const StatisticalLimits& limits = {});

// What the child does: reads the file with ReadStat and writes names, cells
// and progress as XlsReply records to `fd`. False when the parent stopped
// listening.
bool SendStatisticalFile(const std::string& path, StatisticalKind kind,
                         const StatisticalLimits& limits, int fd);

} // namespace brevol
