#include "import/stats/PortableCharacterTable.h"

#include <gtest/gtest.h>
#include <string>

using namespace brevol;

namespace {

// The format's own table: places 0-63 hold '0', then digits, capitals, small
// letters, space and the signs, the rest '0' as one writer fills them.
std::string StandardTable()
{
    std::string table(64, '0');
    table += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz "
             ".<(+|&[]!$*);^-/|,%_>?`:#@'=\"";
    table.resize(256, '0');
    return table;
}

// A file's first bytes: 200 characters of vendor text, the table, and the
// signature, in lines of 80 ended by `end`.
std::string Head(const std::string& table, const std::string& end)
{
    const std::string characters = std::string(200, 'V') + table + "SPSSPORT";
    std::string head;
    for (std::size_t at = 0; at < characters.size(); at += 80) {
        head += characters.substr(at, 80) + end;
    }
    return head;
}

std::string TableOf(const std::string& head, const std::string& end)
{
    std::string characters;
    for (std::size_t at = 0; at < head.size(); at += 80 + end.size()) {
        characters += head.substr(at, 80);
    }
    return characters.substr(200, 256);
}

std::array<bool, 256> Bytes(const std::string& text)
{
    std::array<bool, 256> used{};
    for (const char c : text) {
        used[static_cast<unsigned char>(c)] = true;
    }
    return used;
}

} // namespace

TEST(PortableCharacterTableTest, LaterCopiesGiveWayAndForeignBytesBorrowFreedSigns)
{
    for (const std::string end : {"\r\n", "\n"}) {
        SCOPED_TRACE(end.size());
        std::string table = StandardTable();
        table.replace(168, 9, "123456789"); // superscripts written as digits
        std::string head = Head(table, end);
        const PortableTableMending mending = MendPortableTable(head, Bytes("0123\xFC\xE8"));
        const std::string mended = TableOf(head, end);
        ASSERT_TRUE(mending.changed);
        EXPECT_EQ(mended.substr(64, 10), "0123456789") << "the first places keep their bytes";
        for (const std::size_t place : {0u, 63u, 168u, 176u}) {
            EXPECT_EQ(mended[place], '\xFF') << "place " << place;
        }
        // 0xE8 and 0xFC take the first freed places with a sign: 156 and 157.
        EXPECT_EQ(mended[156], '\xE8');
        EXPECT_EQ(mended[157], '\xFC');
        EXPECT_EQ(mending.borrowed, (std::vector<std::pair<char32_t, unsigned char>>{
                                        {U'\u2264', 0xE8}, {U'\u25A1', 0xFC}}));
        EXPECT_EQ(head.substr(head.size() - 8 - end.size(), 8), "SPSSPORT");
    }
}

TEST(PortableCharacterTableTest, WhatNeedsNoMendingStaysAsItIs)
{
    // Copies among the control places alone displace nothing.
    std::string unique(64, '\x01');
    for (int i = 64; i < 256; ++i) {
        unique += static_cast<char>(i - 64 + 0x20);
    }
    const struct
    {
        const char* what;
        std::string head;
    } cases[] = {
        {"copies among control places", Head(unique, "\r\n")},
        {"cut inside the table", Head(StandardTable(), "\r\n").substr(0, 300)},
        {"a line longer than 80", std::string(81, 'V') + "\r\n" + Head(StandardTable(), "\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string head = c.head;
        const PortableTableMending mending = MendPortableTable(head, Bytes("0123"));
        EXPECT_FALSE(mending.changed);
        EXPECT_EQ(head, c.head);
    }
}

TEST(PortableCharacterTableTest, ShortLinesArePaddedAndTheSpareAvoidsBytesInUse)
{
    std::string table = StandardTable();
    table.replace(168, 9, "123456789");
    // The vendor text's first line ends after 10 characters: 70 spaces follow.
    std::string head = std::string(10, 'V') + "\n" + Head(table, "\n").substr(81);
    const PortableTableMending mending = MendPortableTable(head, Bytes(std::string("\xFF\x01")));
    ASSERT_TRUE(mending.changed);
    const std::string mended =
        TableOf(head.substr(0, 10) + std::string(70, ' ') + head.substr(10), "\n");
    EXPECT_EQ(mended[170], '\xFE') << "0xFF is in use, so 0xFE is the spare";
    EXPECT_EQ(mended[156], '\x01');
    EXPECT_EQ(mended[157], '\xFF');
}
