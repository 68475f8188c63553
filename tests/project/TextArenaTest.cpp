/*
 * Tests TextArena: add stores a text and returns a Handle, view reads it back, and release frees
 * it. An empty text maps to kBlank. Released small texts count as garbage until compaction is
 * wanted, while a large text's block is given back at once.
 */
#include "project/TextArena.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

// Builds bytes from the seed and position, so texts of equal length differ from round to round:
// seed 1 starts with 31, 38, 45.
std::string Text(std::size_t length, std::size_t seed)
{
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>((seed * 31 + i * 7) % 256);
    }
    return text;
}

TEST(TextArena, KeepsEveryTextAcrossBlocksAndLengthPrefixes)
{
    // Lengths around the one-byte prefix limit and the block size, many
    // times over, so texts land at block ends and in blocks of their own.
    const std::size_t lengths[] = {1,   8,     253,   254,   255,   256,
                                   300, 65530, 65531, 65535, 65536, 70000};
    TextArena arena;
    std::vector<std::pair<TextArena::Handle, std::string>> stored;
    for (std::size_t round = 0; round < 40; ++round) {
        for (const std::size_t length : lengths) {
            std::string text = Text(length, round + length);
            stored.emplace_back(arena.add(text), std::move(text));
        }
    }
    for (const auto& [handle, text] : stored) {
        ASSERT_NE(handle, TextArena::kBlank);
        ASSERT_EQ(arena.view(handle), text);
    }
    EXPECT_EQ(arena.add(""), TextArena::kBlank);
    EXPECT_EQ(arena.view(TextArena::kBlank), "");
}

TEST(TextArena, ReleasedTextsBecomeGarbageOrAreFreed)
{
    TextArena arena;
    const auto small = arena.add("12345678");
    const auto big = arena.add(std::string(100000, 'b'));
    const std::size_t allocated = arena.allocatedBytes();
    arena.release(small);
    // The 8-byte text leaves 9 garbage bytes: its 8 bytes plus one byte of overhead.
    EXPECT_EQ(arena.garbageBytes(), 9u);
    arena.release(big);
    EXPECT_LT(arena.allocatedBytes(), allocated - 99000) << "a big text's block is given back";
    EXPECT_EQ(arena.liveBytes(), 0u);
    EXPECT_FALSE(arena.wantsCompaction());
    for (int i = 0; i < 20000; ++i) {
        arena.release(arena.add("garbage"));
    }
    // Twenty thousand released 7-byte texts build up enough garbage, with nothing live, for
    // wantsCompaction to turn true.
    EXPECT_TRUE(arena.wantsCompaction());
}

} // namespace
} // namespace brevol
