/*
 * Edits a row set kept as sorted spans: add and remove merge or split spans, and insertRows and
 * deleteRows renumber them as sheet rows move, leaving them sorted, disjoint and non-adjacent for
 * contains() to binary-search.
 */
#include "project/RowSpans.h"

#include <algorithm>

namespace brevol {

bool RowSpans::contains(int row) const
{
    // Only the span before the first one starting after `row` can hold it: with (3,5),(9,9), row 4
    // finds (3,5) and 5 ≥ 4; row 7 also finds (3,5), but 5 < 7.
    const auto it = std::upper_bound(m_spans.begin(), m_spans.end(), row,
                                     [](int r, const Span& span) { return r < span.first; });
    return it != m_spans.begin() && std::prev(it)->second >= row;
}

void RowSpans::add(int first, int last)
{
    if (first > last) {
        return;
    }
    // Spans that touch or overlap [first, last] merge with it. The bounds are
    // widened in 64 bits so that the last possible row has no neighbour.
    const auto touches = [](long long a, long long b) { return a <= b + 1; };
    // Merging starts at the first span ending at first - 1 or later and takes each span starting
    // by last + 1: adding (3,4) to (1,2),(5,6),(10,12) gives (1,6),(10,12).
    auto begin = std::find_if(m_spans.begin(), m_spans.end(),
                              [&](const Span& span) { return touches(first, span.second); });
    auto end = begin;
    while (end != m_spans.end() && touches(end->first, last)) {
        first = std::min(first, end->first);
        last = std::max(last, end->second);
        ++end;
    }
    const auto at = m_spans.erase(begin, end);
    m_spans.insert(at, Span{first, last});
}

void RowSpans::remove(int first, int last)
{
    if (first > last) {
        return;
    }
    std::vector<Span> kept;
    kept.reserve(m_spans.size() + 1);
    for (const Span& span : m_spans) {
        if (span.second < first || span.first > last) {
            kept.push_back(span);
            continue;
        }
        if (span.first < first) {
            kept.emplace_back(span.first, first - 1);
        }
        if (span.second > last) {
            kept.emplace_back(last + 1, span.second);
        }
    }
    m_spans = std::move(kept);
}

void RowSpans::insertRows(int before, int count)
{
    if (count <= 0) {
        return;
    }
    std::vector<Span> moved;
    moved.reserve(m_spans.size() + 1);
    for (const Span& span : m_spans) {
        if (span.second < before) {
            moved.push_back(span);
        } else if (span.first >= before) {
            moved.emplace_back(span.first + count, span.second + count);
        } else {
            // The straddling span splits around the new rows: (3,8) with insertRows(5, 2) becomes
            // (3,4),(7,10).
            moved.emplace_back(span.first, before - 1);
            moved.emplace_back(before + count, span.second + count);
        }
    }
    m_spans = std::move(moved);
}

void RowSpans::deleteRows(int first, int count)
{
    if (count <= 0) {
        return;
    }
    const int last = first + count - 1;
    remove(first, last);
    std::vector<Span> moved;
    moved.reserve(m_spans.size());
    for (const Span& span : m_spans) {
        const Span shifted =
            span.first > last ? Span{span.first - count, span.second - count} : span;
        // Closing the gap can join its neighbours: (2,4),(8,9) after deleteRows(5, 3) shift to
        // (2,4),(5,6) and merge into (2,6).
        if (!moved.empty() && moved.back().second + 1 >= shifted.first) {
            moved.back().second = shifted.second;
        } else {
            moved.push_back(shifted);
        }
    }
    m_spans = std::move(moved);
}

} // namespace brevol
