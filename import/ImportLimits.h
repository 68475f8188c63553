#pragma once

#include <cstddef>
#include <cstdint>

namespace brevol {

// Bounds that keep hostile or broken files from taking all memory or time.
// No real data set comes near them.

// The characters of a line that the preview shows and that autosegmentation
// counts; the import itself reads whole lines.
inline constexpr std::size_t kPreviewLineLimit = 64 * 1024;

// The cells (rows × columns, blank ones included, up to the last row and
// column with text) an import may make the sheet hold: the sheet keeps at
// most 4 bytes for every cell, so this is 2 GiB.
inline constexpr std::uint64_t kMaxImportCells = std::uint64_t(1) << 29;

// The size of a text file the import reads: a million rows of a thousand
// characters are 1 GB.
inline constexpr std::uint64_t kMaxImportFileBytes = std::uint64_t(64) << 30;

} // namespace brevol
