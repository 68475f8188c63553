#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace brevol {

// Compact storage for the texts of one sheet column. Each text is stored once,
// prefixed by its length, in blocks of at most 64 KiB; a cell refers to it by
// a 32-bit handle (block number and offset). Blank cells need no text at all.
//
// Texts are never moved inside a block, so handles stay valid until the text
// is released; released texts leave garbage that the owner reclaims by
// building a fresh arena (see Sheet). A block grows by doubling up to 64 KiB,
// so a column of a few cells costs a few hundred bytes, not a whole block.
class TextArena
{
public:
    using Handle = std::uint32_t;
    static constexpr Handle kBlank = 0xFFFFFFFFu;

    // Stores a text and returns its handle; the empty text gives kBlank.
    // Throws std::length_error when the column's texts exceed what 32-bit
    // handles can address (about 4 GiB of text in one column).
    Handle add(std::string_view text);

    // The text of a handle; empty for kBlank. The view stays valid until the
    // next add() to this arena or until the arena is replaced.
    std::string_view view(Handle handle) const;

    // Marks a text as no longer used; its bytes count as garbage.
    void release(Handle handle);

    std::size_t liveBytes() const { return m_usedBytes - m_garbageBytes; }
    std::size_t garbageBytes() const { return m_garbageBytes; }

    // Heap bytes held by this arena (capacities, not sizes).
    std::size_t allocatedBytes() const;

    // Whether the garbage is worth a rebuild: more than half of the stored
    // bytes, and more than one block's worth.
    bool wantsCompaction() const;

    // Gives back the spare capacity of the block being filled.
    void shrinkToFit();

private:
    std::vector<std::vector<char>> m_blocks;
    std::size_t m_usedBytes = 0;
    std::size_t m_garbageBytes = 0;
};

} // namespace brevol
