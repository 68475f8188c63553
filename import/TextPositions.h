#pragma once

#include "import/InputFile.h"

#include <cstdint>
#include <string>

namespace brevol {

// Where lines start and how many there are, estimated from the first lines
// and the file's size, so a file of any size opens at once.

// The 1-based byte position where line n + 1 starts, estimated: p =
// round(n × fileLength / lineEstimate) + 1 (1 when lineEstimate is 0 or for
// line 0), then back to just after the nearest line end at or before p (LF,
// CR LF, or a CR not followed by LF), or 1. Positions past the end of the file
// give fileLength + 1 when the file ends with a line end.
std::uint64_t FindLineStart(InputFile& file, std::uint64_t n, std::uint64_t lineEstimate,
                            std::uint64_t fileLength);

// The record length estimate: round(the average length of the first 50
// lines, line ends not counted) + 2, or 2 for a file without lines (or one
// that cannot be read).
std::uint64_t EstimateRecordLength(const std::string& path);

// e = round(fileLength / recordLength + 1); e when it is 50 or more, else the
// lines counted by reading the whole file (0 when it cannot be read).
std::uint64_t EstimateLineCount(const std::string& path, std::uint64_t fileLength,
                                std::uint64_t recordLength);

} // namespace brevol
