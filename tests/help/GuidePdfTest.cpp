#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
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

// The value of the attribute `name` in a tag of pdftotext's output.
std::optional<double> Attribute(const std::string& tag, const std::string& name)
{
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stod(tag.substr(at + name.size() + 3));
}

// The text of a <word> element, or nothing for another line.
std::optional<std::string> WordText(const std::string& line)
{
    const std::size_t start = line.find("<word ");
    const std::size_t close = line.find('>', start);
    const std::size_t end = line.find("</word>", close);
    if (start == std::string::npos || close == std::string::npos || end == std::string::npos) {
        return std::nullopt;
    }
    return line.substr(close + 1, end - close - 1);
}

Layout ReadLayout(const std::string& pdf)
{
    brevol::test::ScratchFolder folder;
    const std::string out = folder.file("guide.html");
    const std::string command = "pdftotext -bbox-layout \"" + pdf + "\" \"" + out + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream html(brevol::test::ReadBytes(out));
    Layout layout;
    std::string text;
    while (std::getline(html, text)) {
        if (text.find("<page ") != std::string::npos) {
            layout.pageHeight = Attribute(text, "height").value_or(0.0);
            ++layout.pages;
        } else if (text.find("<line ") != std::string::npos) {
            layout.lines.push_back({layout.pages,
                                    Attribute(text, "yMin").value_or(0.0),
                                    Attribute(text, "yMax").value_or(0.0),
                                    {}});
        } else if (const auto word = WordText(text); word && !layout.lines.empty()) {
            std::string& joined = layout.lines.back().text;
            joined += (joined.empty() ? "" : " ") + *word;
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
    std::vector<int> footers(static_cast<std::size_t>(layout.pages) + 1, 0);
    for (const TextLine& line : layout.lines) {
        if (line.bottom <= textBottom + 0.01) {
            continue;
        }
        int page = 0;
        int pages = 0;
        char rest = 0;
        const bool numbered =
            std::sscanf(line.text.c_str(), "Page %d of %d%c", &page, &pages, &rest) == 2;
        const bool footer = numbered || line.text == "Brevol Getting Started Guide";
        EXPECT_TRUE(footer && line.top >= textBottom)
            << "page " << line.page << ", " << line.top << " to " << line.bottom
            << " pt (text ends at " << textBottom << "): " << line.text;
        if (numbered) {
            EXPECT_EQ(page, line.page);
            EXPECT_EQ(pages, layout.pages);
        }
        ++footers[static_cast<std::size_t>(line.page)];
    }
    for (int page = 2; page <= layout.pages; ++page) {
        EXPECT_EQ(footers[static_cast<std::size_t>(page)], 2) << "footer of page " << page;
    }
}

} // namespace
