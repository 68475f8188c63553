#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A text line of the PDF as pdftotext -bbox-layout finds it, in points from
// the top of its page.
struct TextLine
{
    int page = 0;
    double top = 0.0;
    double bottom = 0.0;
    std::string text;
};

struct Layout
{
    double pageHeight = 0.0;
    int pages = 0;
    std::vector<TextLine> lines;
};

Layout ReadLayout(const std::string& pdf)
{
    brevol::test::ScratchFolder folder;
    const std::string out = folder.file("guide.html");
    const std::string command = "pdftotext -bbox-layout \"" + pdf + "\" \"" + out + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream html(brevol::test::ReadBytes(out));
    const std::regex page(R"re(<page width="[0-9.]+" height="([0-9.]+)">)re");
    const std::regex line(
        R"re(<line xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">)re");
    const std::regex word(R"re(<word [^>]*>([^<]*)</word>)re");
    Layout layout;
    std::string text;
    std::smatch match;
    while (std::getline(html, text)) {
        if (std::regex_search(text, match, page)) {
            layout.pageHeight = std::stod(match[1]);
            ++layout.pages;
        } else if (std::regex_search(text, match, line)) {
            layout.lines.push_back({layout.pages, std::stod(match[1]), std::stod(match[2]), {}});
        } else if (std::regex_search(text, match, word) && !layout.lines.empty()) {
            std::string& joined = layout.lines.back().text;
            joined += (joined.empty() ? "" : " ") + match[1].str();
        }
    }
    return layout;
}

// The page's text ends 16 mm (margin) + 8 mm (footer band) above its bottom
// edge. A line must lie wholly above that or be the footer: a line cut by
// the page's end would show a sliver there and appear again overleaf.
TEST(GuidePdfTest, EveryPageShowsOnlyWholeLinesAboveItsFooter)
{
    const Layout layout = ReadLayout(GUIDE_PDF);
    ASSERT_GT(layout.pages, 5);
    const double textBottom = layout.pageHeight - (16.0 + 8.0) / 25.4 * 72.0;
    const std::regex footer(R"re(Brevol Getting Started Guide|Page (\d+) of (\d+))re");
    std::vector<int> footers(static_cast<std::size_t>(layout.pages) + 1, 0);
    for (const TextLine& line : layout.lines) {
        if (line.bottom <= textBottom + 0.01) {
            continue;
        }
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line.text, match, footer) && line.top >= textBottom)
            << "page " << line.page << ", " << line.top << " to " << line.bottom
            << " pt (text ends at " << textBottom << "): " << line.text;
        if (match[1].matched) {
            EXPECT_EQ(std::stoi(match[1]), line.page);
            EXPECT_EQ(std::stoi(match[2]), layout.pages);
        }
        ++footers[static_cast<std::size_t>(line.page)];
    }
    for (int page = 2; page <= layout.pages; ++page) {
        EXPECT_EQ(footers[static_cast<std::size_t>(page)], 2) << "footer of page " << page;
    }
}

} // namespace
