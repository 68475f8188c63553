/*
 * Stores cell texts in blocks of at most 64 KiB, each text preceded by its length, and hands out
 * 32-bit handles made of a block number and an offset. Because handles hold offsets, blocks may
 * reallocate as they grow. A released text is only counted as garbage, unless it filled a block of
 * its own, which is freed. wantsCompaction tells when the garbage or the block count calls for
 * rebuilding.
 */
#include "project/TextArena.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace brevol {

namespace {

// Handles hold a 16-bit block number and a 16-bit offset; block 0xFFFF is
// never used, so kBlank can never be a real handle.
constexpr std::size_t kBlockSize = 0x10000;
constexpr std::size_t kMaxBlocks = 0xFFFF;
constexpr std::size_t kFirstBlockCapacity = 256;
// Texts shorter than this take a one-byte length; longer ones the marker
// byte 0xFF and a four-byte length.
constexpr std::size_t kLongLength = 0xFF;

std::size_t PrefixSize(std::size_t length)
{
    // Example: a 10-byte text takes an 11-byte entry, and a 300-byte text takes 305 bytes.
    return length < kLongLength ? 1 : 5;
}

} // namespace

TextArena::Handle TextArena::add(std::string_view text)
{
    if (text.empty()) {
        return kBlank;
    }
    // Keeps the length, together with its prefix, within the four-byte length field.
    if (text.size() > 0xFFFFFFFFu - 5) {
        throw std::length_error("text too long for a sheet cell");
    }
    const std::size_t prefix = PrefixSize(text.size());
    const std::size_t entry = prefix + text.size();

    std::size_t blockIndex = 0;
    // Such an entry starts at offset 0 of a fresh block, so its handle's offset fits in 16 bits.
    if (entry > kBlockSize) {
        // A text larger than a block gets a block of its own, exactly its size.
        blockIndex = m_blocks.size();
        if (blockIndex >= kMaxBlocks) {
            throw std::length_error("too much text in one sheet column");
        }
        m_blocks.emplace_back().reserve(entry);
    } else {
        blockIndex = m_blocks.empty() ? 0 : m_blocks.size() - 1;
        // A new block is opened when there is none, when the last block's capacity exceeds 64 KiB,
        // or when the entry would pass 64 KiB. The first block starts at 256 bytes, later ones at
        // 64 KiB.
        if (m_blocks.empty() || m_blocks.back().capacity() > kBlockSize ||
            m_blocks.back().size() + entry > kBlockSize) {
            blockIndex = m_blocks.size();
            if (blockIndex >= kMaxBlocks) {
                throw std::length_error("too much text in one sheet column");
            }
            m_blocks.emplace_back().reserve(
                std::max(entry, blockIndex == 0 ? kFirstBlockCapacity : kBlockSize));
        }
        std::vector<char>& block = m_blocks[blockIndex];
        // Growth doubles the capacity, capped at 64 KiB. Entries here end within 64 KiB, so every
        // offset fits in 16 bits.
        if (block.size() + entry > block.capacity()) {
            block.reserve(
                std::min(kBlockSize, std::max(block.capacity() * 2, block.size() + entry)));
        }
    }

    std::vector<char>& block = m_blocks[blockIndex];
    const std::size_t offset = block.size();
    if (prefix == 1) {
        block.push_back(static_cast<char>(text.size()));
    } else {
        const auto length = static_cast<std::uint32_t>(text.size());
        char bytes[4];
        // The four-byte length is copied in the machine's byte order, the same order view reads it
        // back in.
        std::memcpy(bytes, &length, sizeof bytes);
        block.push_back(static_cast<char>(kLongLength));
        block.insert(block.end(), bytes, bytes + sizeof bytes);
    }
    block.insert(block.end(), text.begin(), text.end());
    m_usedBytes += entry;
    return static_cast<Handle>((blockIndex << 16) | offset);
}

std::string_view TextArena::view(Handle handle) const
{
    if (handle == kBlank) {
        return {};
    }
    const std::vector<char>& block = m_blocks[handle >> 16];
    const char* entry = block.data() + (handle & 0xFFFFu);
    const auto first = static_cast<unsigned char>(entry[0]);
    if (first < kLongLength) {
        return {entry + 1, first};
    }
    std::uint32_t length = 0;
    std::memcpy(&length, entry + 1, sizeof length);
    return {entry + 5, length};
}

void TextArena::release(Handle handle)
{
    if (handle == kBlank) {
        return;
    }
    const std::size_t length = view(handle).size();
    const std::size_t entry = PrefixSize(length) + length;
    if (entry > kBlockSize) {
        // Its own block: give the memory back at once.
        std::vector<char>().swap(m_blocks[handle >> 16]);
        m_usedBytes -= entry;
        return;
    }
    // The bytes stay in their block until a compaction.
    m_garbageBytes += entry;
}

std::size_t TextArena::allocatedBytes() const
{
    // Counts capacities rather than sizes, so reserved but unused bytes are included.
    std::size_t bytes = m_blocks.capacity() * sizeof(std::vector<char>);
    for (const auto& block : m_blocks) {
        bytes += block.capacity();
    }
    return bytes;
}

bool TextArena::wantsCompaction() const
{
    // Example: 160000 garbage bytes against 300000 used bytes gives true. It is also true once the
    // block count comes within two of the 0xFFFF limit.
    return (m_garbageBytes > kBlockSize && m_garbageBytes * 2 > m_usedBytes) ||
           m_blocks.size() + 2 >= kMaxBlocks;
}

void TextArena::shrinkToFit()
{
    if (!m_blocks.empty()) {
        m_blocks.back().shrink_to_fit();
    }
    m_blocks.shrink_to_fit();
}

} // namespace brevol
