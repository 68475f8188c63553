#include "import/stats/PortableCharacterTable.h"

#include <cstddef>
#include <optional>

namespace brevol {

namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::size_t kTableStart = 200;
constexpr std::size_t kTableSize = 256;
constexpr std::size_t kFirstPrintable = 64;

// The places of the character set whose characters are not ASCII, with
// those characters.
constexpr std::pair<std::size_t, char32_t> kSignPlaces[] = {
    {156, U'\u2264'}, {157, U'\u25A1'}, {158, U'\u00B1'}, {159, U'\u25A0'}, {160, U'\u00B0'},
    {161, U'\u2020'}, {163, U'\u2013'}, {164, U'\u2514'}, {165, U'\u250C'}, {166, U'\u2265'},
    {167, U'\u2070'}, {168, U'\u2071'}, {169, U'\u00B2'}, {170, U'\u00B3'}, {171, U'\u2074'},
    {172, U'\u2075'}, {173, U'\u2076'}, {174, U'\u2077'}, {175, U'\u2078'}, {176, U'\u2079'},
    {177, U'\u2518'}, {178, U'\u2510'}, {179, U'\u2260'}, {180, U'\u2014'}, {181, U'\u207D'},
    {182, U'\u207E'}, {183, U'\u2E38'}, {187, U'\u00A2'}, {188, U'\u2022'},
};

// Where in `head` each character of the table stands; nullopt for a place
// that falls in a short line's padding. Empty when `head` ends before the
// table does or breaks the line length.
std::vector<std::optional<std::size_t>> TablePlaces(const std::string& head)
{
    std::vector<std::optional<std::size_t>> places;
    places.reserve(kTableSize);
    std::size_t character = 0; // characters read, padding included
    std::size_t column = 0;
    std::size_t i = 0;
    while (character < kTableStart + kTableSize) {
        if (i >= head.size()) {
            return {};
        }
        const char byte = head[i];
        if (byte == '\r' || byte == '\n') {
            i += byte == '\r' && i + 1 < head.size() && head[i + 1] == '\n' ? 2 : 1;
            for (; column < kLineLength && character < kTableStart + kTableSize; ++column) {
                if (character++ >= kTableStart) {
                    places.emplace_back(std::nullopt);
                }
            }
            column = 0;
            continue;
        }
        if (column == kLineLength) {
            return {};
        }
        if (character++ >= kTableStart) {
            places.emplace_back(i);
        }
        ++column;
        ++i;
    }
    return places;
}

} // namespace

PortableTableMending MendPortableTable(std::string& head, const std::array<bool, 256>& usedBytes)
{
    PortableTableMending mending;
    const std::vector<std::optional<std::size_t>> places = TablePlaces(head);
    if (places.size() != kTableSize) {
        return mending;
    }
    std::array<bool, 256> inTable{};
    for (const auto& place : places) {
        if (place) {
            inTable[static_cast<unsigned char>(head[*place])] = true;
        }
    }
    // The spare byte should not stand for anything in the file either, so
    // that it stays free to be read as a letter.
    std::optional<char> spare;
    for (const bool avoidUsed : {true, false}) {
        for (int byte = 255; byte >= 0 && !spare; --byte) {
            const auto key = static_cast<std::size_t>(byte);
            if (!inTable[key] && !(avoidUsed && usedBytes[key]) && byte != '\r' && byte != '\n') {
                spare = static_cast<char>(byte);
            }
        }
    }
    if (!spare) {
        return mending; // all 256 bytes have a place, so none has two
    }
    std::array<bool, 256> placed{};
    std::array<bool, kTableSize> freed{};
    const auto visit = [&](std::size_t index, bool claims) {
        if (!places[index]) {
            return;
        }
        char& byte = head[*places[index]];
        const auto key = static_cast<unsigned char>(byte);
        if (placed[key]) {
            byte = *spare;
            freed[index] = true;
            mending.changed = true;
        } else if (claims) {
            placed[key] = true;
        }
    };
    for (std::size_t index = kFirstPrintable; index < kTableSize; ++index) {
        visit(index, true);
    }
    for (std::size_t index = 0; index < kFirstPrintable; ++index) {
        visit(index, false);
    }

    std::size_t sign = 0;
    for (std::size_t byte = 0; byte < usedBytes.size(); ++byte) {
        if (!usedBytes[byte] || inTable[byte] || byte == '\r' || byte == '\n' ||
            byte == static_cast<unsigned char>(*spare)) {
            continue;
        }
        while (sign < std::size(kSignPlaces) && !freed[kSignPlaces[sign].first]) {
            ++sign;
        }
        if (sign == std::size(kSignPlaces)) {
            break;
        }
        head[*places[kSignPlaces[sign].first]] = static_cast<char>(byte);
        mending.borrowed.emplace_back(kSignPlaces[sign].second, static_cast<unsigned char>(byte));
        mending.changed = true;
        ++sign;
    }
    return mending;
}

} // namespace brevol
