#pragma once

#include <string>
#include <string_view>

namespace brevol {

// The data files of the statistics programs that the import reads.
enum class StatisticalKind
{
    None,
    Sav,      // SPSS system file
    Zsav,     // SPSS system file with zlib-compressed data
    Por,      // SPSS portable file
    Dta,      // Stata data file, releases 104 to 119
    Sas7bdat, // SAS data set
    Xpt       // SAS transport file, version 5 or 8
};

// What a file's first bytes say it is, whatever its name: the signature of
// each kind, read from its header. A file that is too short for one, or that
// cannot be opened, is None.
StatisticalKind RecogniseStatisticalFile(const std::string& path);

// The same rule for the first bytes themselves (up to 1024 of them are
// looked at), so that the rule is tested without files.
StatisticalKind RecogniseStatisticalBytes(std::string_view head);

// The Stata release a ".dta" file's header names (104 … 119), 0 for other
// bytes.
int StataRelease(std::string_view head);

// The kind's name as the user knows it, such as "SPSS data file"; empty for
// None.
std::string StatisticalKindName(StatisticalKind kind);

} // namespace brevol
