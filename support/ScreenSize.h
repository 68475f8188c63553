#pragma once

namespace brevol {

// A screen's size in twips (15 per pixel at 96 dots per inch).
struct ScreenSize
{
    int width = 0;
    int height = 0;

    bool operator==(const ScreenSize&) const = default;
};

// A 1024 x 768 pixel screen, for code that runs without windows.
inline constexpr ScreenSize kFallbackScreen{1024 * 15, 768 * 15};

} // namespace brevol
