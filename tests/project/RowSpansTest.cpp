#include "project/RowSpans.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

using Spans = std::vector<RowSpans::Span>;

TEST(RowSpans, AddingMergesTouchingSpansAndRemovingSplitsThem)
{
    RowSpans rows;
    rows.add(5, 7);
    rows.add(1, 2);
    rows.add(3, 3); // touches 1 … 2
    EXPECT_EQ(rows.spans(), (Spans{{1, 3}, {5, 7}}));
    rows.add(4, 4); // bridges the gap
    EXPECT_EQ(rows.spans(), (Spans{{1, 7}}));
    rows.remove(3, 4);
    EXPECT_EQ(rows.spans(), (Spans{{1, 2}, {5, 7}}));
    EXPECT_TRUE(rows.contains(2));
    EXPECT_FALSE(rows.contains(3));
    EXPECT_TRUE(rows.contains(7));
    EXPECT_FALSE(rows.contains(8));
    rows.add(9, 0x7FFFFFFF); // up to the last possible row
    EXPECT_TRUE(rows.contains(0x7FFFFFFF));
    rows.truncate(6);
    EXPECT_EQ(rows.spans(), (Spans{{1, 2}, {5, 5}}));
    rows.add(3, 2); // an empty span changes nothing
    EXPECT_EQ(rows.spans(), (Spans{{1, 2}, {5, 5}}));
}

TEST(RowSpans, FollowInsertedAndDeletedRows)
{
    RowSpans rows;
    rows.add(2, 4);
    rows.add(8, 8);
    rows.insertRows(3, 2); // inside the first span: it splits around the new rows
    EXPECT_EQ(rows.spans(), (Spans{{2, 2}, {5, 6}, {10, 10}}));
    rows.insertRows(11, 5); // below everything
    EXPECT_EQ(rows.spans(), (Spans{{2, 2}, {5, 6}, {10, 10}}));
    rows.deleteRows(3, 2); // the gap closes and the spans join
    EXPECT_EQ(rows.spans(), (Spans{{2, 4}, {8, 8}}));
    rows.deleteRows(4, 5);
    EXPECT_EQ(rows.spans(), (Spans{{2, 3}}));
    rows.deleteRows(1, 10);
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace brevol
