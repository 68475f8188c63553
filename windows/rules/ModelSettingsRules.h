#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The rules of the data window's model settings fields: the title box, the
// Newton cycles box, the factors box and the factor-name list. Each box
// remembers the text it had when it received the focus (its entry text); the
// steps below run when the focus leaves it, and write the settings into the
// project. The fields hold the texts the user typed, normalised.

// The title box: `title` := the text; `modified` when it differs from the
// entry text (exact comparison). The box takes at most kMaxTitleLength
// characters.
inline constexpr int kMaxTitleLength = 80;
void LeaveTitleBox(Project& project, std::string_view entryText, std::string_view text);

// The Newton cycles box's normalisation: a text that, trimmed of spaces, is
// not empty becomes "1" when it is not a number or when its value rounded to
// a whole number (halves to even) is below 1, and kMaxNewtonCycles when that
// value is above it (so that it fits the project file's 16-bit field); any
// other text, an empty or all-space one included, stays as typed ("2.5"
// stays "2.5", " 12" stays " 12").
inline constexpr int kMaxNewtonCycles = 32767;
std::string NormalizeNewtonCycles(std::string_view text);

// Leaving the Newton cycles box: `itn` := the normalised text, which is
// returned for the box; `modified` when the typed text or the normalised one
// differs from the entry text. So typing 25 over 25 changes nothing, and
// typing abc over 1 marks the project although the box shows 1 again.
std::string LeaveNewtonCyclesBox(Project& project, std::string_view entryText,
                                 std::string_view text);

// The factors box's normalisation: an empty text or one that is not a number
// becomes "1"; otherwise the number rounded to a whole number n (halves to
// the even neighbour), written in decimal, raised to 1 when n < 1 and lowered
// to 5 when n >= 6. So 2.5 gives "2", 3.5 "4", 02 "2", 7 "5", -3 "1".
inline constexpr int kMaxFactors = 5;
std::string NormalizeFactorCount(std::string_view text);

// The factor-name list following a count: exactly `count` rows, the first
// names kept, rows beyond the count dropped with their names, new rows
// empty; then every empty row i (from 1) gets the name "Factor i".
std::vector<std::string> FitFactorNames(std::vector<std::string> names, int count);

// Leaving the factors box: `nfac` := the normalised text (returned for the
// box), the names fitted to it; `modified` when the normalised text differs
// from the entry text.
std::string LeaveFactorsBox(Project& project, std::string_view entryText, std::string_view text);

// The factors box's steps run once as a new project's data window opens:
// `nfac` normalised and the names fitted, without marking the project
// modified.
void StartModelSettings(Project& project);

// A factor name keeps at most this many characters.
inline constexpr std::size_t kMaxFactorNameLength = 8;

// An edit of the name in row `row` (from 1) of the factor-name list: the
// name := the first 8 characters of `text`; `modified` when `text` differs
// from the name it replaces. Returns the stored name, or nothing for a row
// the list does not have.
std::string EditFactorName(Project& project, int row, std::string_view text);

} // namespace brevol
