#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevol {

// The import's file-type codes, as the dialog's option buttons and the
// "ImportFormat" settings store them.
inline constexpr int kFileTypeWorkbook = 0;
inline constexpr int kFileTypeFixed = 1;
inline constexpr int kFileTypeDelimited = 2;

// The choices carried from the import command through the format dialog to
// the reading of the file. One import owns one; the dialog reads and writes it.
struct ImportState
{
    std::string ImportFile;
    int FileType = kFileTypeWorkbook;
    std::string Delimiter;          // delimiter setting ("<csv>", ";", …)
    int InitialSeg = 0;             // 1: split the first field into single characters
    bool Accepted = false;          // the dialog was closed with OK
    int SheetIndex = 0;             // 0-based worksheet index
    int HeaderRow = 0;              // 0 = none, else the line (or worksheet row) of the header
    std::vector<int> SegmentWidths; // fixed-column segment widths, columns 1 … n
    std::int64_t PreviewRows = 0;   // lines loaded into the preview at a time
    std::uint64_t LineEstimate = 0; // estimated number of lines of the file
    std::uint64_t FileLength = 0;   // in bytes
    std::uint64_t RecordLength = 0; // estimated line length, line end included
};

} // namespace brevol
