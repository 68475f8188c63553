#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace brevol {

// A set of rows kept as sorted, disjoint, non-adjacent spans (first, last):
// the rows of one column whose cells differ from the column's default, a
// handful of spans even when they cover a million rows. Rows are numbered
// from 1.
class RowSpans
{
public:
    using Span = std::pair<int, int>;

    bool contains(int row) const;
    bool empty() const { return m_spans.empty(); }
    const std::vector<Span>& spans() const { return m_spans; }

    // Adds or removes the rows first … last (nothing when first > last).
    void add(int first, int last);
    void remove(int first, int last);

    // Follows the sheet: `count` rows inserted before row `before` move the
    // rows from `before` on down (the new rows are not in the set); `count`
    // rows deleted from row `first` on leave the set and the rows below move up.
    void insertRows(int before, int count);
    void deleteRows(int first, int count);

    // Forgets every row from `first` on (a sheet cut to first - 1 rows).
    void truncate(int first) { remove(first, kLastRow); }

    std::size_t allocatedBytes() const { return m_spans.capacity() * sizeof(Span); }

    bool operator==(const RowSpans&) const = default;

private:
    static constexpr int kLastRow = 0x7FFFFFFF;

    std::vector<Span> m_spans;
};

} // namespace brevol
