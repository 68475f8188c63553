#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brevol {

// Remembers what was worked out for the short texts met last in one column,
// so that a column of few distinct values (responses, a constant, a weight)
// is worked out once per value rather than once per cell of a million-row
// sheet. `work(text, answer)` fills in the answer for a text; it must depend
// on nothing but the text. Texts of up to 8 bytes are remembered, 64 at a
// time (two that meet in one slot take turns); a longer text is worked out
// every time. A column whose texts hardly repeat (a covariate with a value
// per respondent) stops looking them up after its first few thousand cells,
// as remembering would only cost it time.
template <typename Answer> class CellMemo
{
public:
    template <typename Work> const Answer& get(std::string_view text, const Work& work)
    {
        if (!m_remembering || text.size() > sizeof(std::uint64_t)) {
            work(text, m_unremembered);
            return m_unremembered;
        }
        // The bytes themselves are the key (assembled, not copied, so the
        // load that follows does not wait on byte-wise stores).
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            key |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
        }
        // Fibonacci hashing: the top bits of the product spread nearby keys.
        Entry& entry = m_entries[(key * 0x9E3779B97F4A7C15ull + text.size()) >> (64 - kSlotBits)];
        // Length 0 marks an unused slot, so an empty text is stored as 9.
        const std::uint8_t length =
            text.empty() ? std::uint8_t{9} : static_cast<std::uint8_t>(text.size());
        if (entry.key == key && entry.length == length) {
            ++m_hits;
        } else {
            work(text, entry.answer);
            entry.key = key;
            entry.length = length;
        }
        if (++m_lookups == kTrialLookups) {
            m_remembering = m_hits * 4 >= m_lookups;
        }
        return entry.answer;
    }

private:
    static constexpr int kSlotBits = 6;
    static constexpr long kTrialLookups = 4096;

    struct Entry
    {
        std::uint64_t key = 0;
        std::uint8_t length = 0;
        Answer answer;
    };

    std::array<Entry, std::size_t{1} << kSlotBits> m_entries{};
    Answer m_unremembered;
    bool m_remembering = true;
    long m_lookups = 0;
    long m_hits = 0;
};

} // namespace brevol
