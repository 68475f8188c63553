// Renders the getting-started guide from its HTML source to an A4 PDF, with
// the title and page numbers at the foot of every page after the cover. Runs during the build:
//     MakeGuide SOURCE.html OUTPUT.pdf
// Style sheets and pictures that the source links to are read relative to it.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int kResolution = 300; // dots per inch of the page layout
// The band under the text that holds the footer; fixed so that the text's
// bottom on the page is known without the fonts' measures.
constexpr qreal kFooterMillimetres = 8.0;

struct Span
{
    qreal top = 0.0;
    qreal bottom = 0.0;
};

// What must not be split between pages, top to bottom: every text line
// of the laid-out document (pictures sit in lines too) and every table row,
// borders and padding included; and the tops of blocks that must start a
// page.
void CollectUnits(const QTextDocument& document, std::vector<Span>& units,
                  std::vector<qreal>& breaks)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::map<QTextTable*, std::map<int, Span>> tableRows; // by row: its lines' extent
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!text) {
            continue;
        }
        // blockBoundingRect places the block within its frames and table cells.
        const qreal top = layout->blockBoundingRect(block).top();
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) {
            breaks.push_back(top);
        }
        QTextTable* table = QTextCursor(block).currentTable();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const Span span{top + line.y(), top + line.y() + line.height()};
            if (!table) {
                units.push_back(span);
                continue;
            }
            const int row = table->cellAt(block.position()).row();
            auto [entry, added] = tableRows[table].try_emplace(row, span);
            if (!added) {
                entry->second.top = std::min(entry->second.top, span.top);
                entry->second.bottom = std::max(entry->second.bottom, span.bottom);
            }
        }
    }
    // A row reaches halfway to its neighbour's text, where the border the
    // two share lies; the outer rows as far out. (The table's frame holds
    // its outer margins as well, so it serves only a table of one row.)
    for (const auto& [table, rows] : tableRows) {
        const QRectF frame = layout->frameBoundingRect(table);
        qreal halfGap = 0.0;
        for (auto row = rows.begin(); std::next(row) != rows.end(); ++row) {
            const qreal gap = (std::next(row)->second.top - row->second.bottom) / 2.0;
            halfGap = row == rows.begin() ? gap : std::min(halfGap, gap);
        }
        qreal top = rows.size() == 1 ? frame.top() : rows.begin()->second.top - halfGap;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            const auto next = std::next(row);
            const qreal bottom = next != rows.end() ? (row->second.bottom + next->second.top) / 2.0
                                 : rows.size() == 1 ? frame.bottom()
                                                    : row->second.bottom + halfGap;
            units.push_back({top, bottom});
            top = bottom;
        }
    }
    std::sort(units.begin(), units.end(),
              [](const Span& a, const Span& b) { return a.top < b.top; });
    std::sort(breaks.begin(), breaks.end());
}

// Cuts the document into pages of at most pageHeight: a page ends where a
// forced break is, or else above the first unit that would cross its
// bottom, so that no line or table row is split between two pages. Only a
// unit taller than a page is cut.
std::vector<Span> Paginate(const std::vector<Span>& units, const std::vector<qreal>& breaks,
                           qreal pageHeight)
{
    constexpr qreal kSlack = 0.01; // layout rounding, in device pixels
    std::vector<Span> pages;
    qreal end = 0.0;
    for (const Span& unit : units) {
        end = std::max(end, unit.bottom);
    }
    qreal top = 0.0;
    while (top < end - kSlack) {
        qreal bottom = top + pageHeight;
        for (const qreal at : breaks) {
            if (at > top + kSlack && at < bottom) {
                bottom = at;
                break;
            }
        }
        qreal cut = bottom;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Span& unit : units) {
                if (unit.top < cut - kSlack && unit.bottom > cut + kSlack &&
                    unit.top > top + kSlack) {
                    cut = unit.top;
                    moved = true;
                }
            }
        }
        pages.push_back({top, cut});
        top = cut;
    }
    if (pages.empty()) {
        pages.push_back({0.0, pageHeight});
    }
    return pages;
}

bool Fail(const QString& message)
{
    std::fprintf(stderr, "MakeGuide: %s\n", qPrintable(message));
    return false;
}

bool Render(const QString& sourcePath, const QString& outputPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1: %2").arg(sourcePath, source.errorString()));
    }
    const QString html = QString::fromUtf8(source.readAll());

    // Written beside the target and renamed at the end, so a failed run never
    // leaves a truncated guide that the build would take as current.
    const QString partPath = outputPath + QStringLiteral(".part");
    QFile::remove(partPath);
    {
        QPdfWriter writer(partPath);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(22, 20, 22, 16), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Brevol"));

        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        const QDir folder = QFileInfo(sourcePath).absoluteDir();
        document.setResourceProvider([folder](const QUrl& name) -> QVariant {
            QFile file(name.isLocalFile() ? name.toLocalFile() : folder.filePath(name.path()));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "MakeGuide: cannot read %s\n", qPrintable(file.fileName()));
                return {};
            }
            return file.readAll();
        });
        document.setDocumentMargin(0);
        document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
        document.setHtml(html);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));

        const QRectF page = writer.pageLayout().paintRectPixels(kResolution);
        QFont footerFont(document.defaultFont());
        footerFont.setPointSizeF(8);
        const qreal footerHeight = kFooterMillimetres / 25.4 * kResolution;
        const QSizeF body(page.width(), page.height() - footerHeight);
        // One long page: the breaks are made here, where a line is known whole.
        document.setTextWidth(body.width());
        std::vector<Span> units;
        std::vector<qreal> breaks;
        CollectUnits(document, units, breaks);
        const std::vector<Span> pages = Paginate(units, breaks, body.height());

        QPainter painter;
        if (!painter.begin(&writer)) {
            return Fail(QStringLiteral("cannot write %1").arg(partPath));
        }
        const int count = static_cast<int>(pages.size());
        for (int index = 0; index < count; ++index) {
            if (index > 0) {
                writer.newPage();
            }
            const Span& shown = pages[static_cast<std::size_t>(index)];
            painter.save();
            painter.translate(0, -shown.top);
            // A line starting exactly at the cut belongs to the next page:
            // keep it out of this one's text, not only out of its picture.
            document.drawContents(
                &painter, QRectF(0, shown.top, body.width(), shown.bottom - shown.top - 0.5));
            painter.restore();

            if (index == 0) {
                continue; // the cover
            }
            painter.setFont(footerFont);
            painter.setPen(QColor(0x55, 0x55, 0x55));
            const QRectF footer(0, body.height(), body.width(), footerHeight);
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                             document.metaInformation(QTextDocument::DocumentTitle));
            painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("Page %1 of %2").arg(index + 1).arg(count));
        }
        if (!painter.end()) {
            return Fail(QStringLiteral("cannot finish %1").arg(partPath));
        }
    }
    QFile::remove(outputPath);
    if (!QFile::rename(partPath, outputPath)) {
        return Fail(QStringLiteral("cannot move %1 to %2").arg(partPath, outputPath));
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: MakeGuide SOURCE.html OUTPUT.pdf\n");
        return 2;
    }
    return Render(arguments.at(1), arguments.at(2)) ? 0 : 1;
}
