/*
 * Keeps the document as lists of placed text runs, one list per page, all in twips, and sends
 * chosen pages only later through a painter scaled from twips to printer dots. Every font setter
 * rebuilds the metrics from the printer, so the widths and line heights that callers lay out with
 * match what is drawn.
 */
#include "windows/print/PrintJob.h"

#include <QPainter>
#include <QPrinter>

namespace brevol {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kTwipsPerPoint = 20;

// Text is drawn with the painter's units in twips, so a font's pixel size is
// its size in twips; the scaling to the printer's dots then gives it its true
// size in points.
QFont FontOfFamily(const QString& family)
{
    QFont font(family);
    font.setPixelSize(8 * kTwipsPerPoint);
    return font;
}

} // namespace

PrintJob::PrintJob(QPrinter& printer, const QString& fontFamily)
    : m_printer(printer), m_font(FontOfFamily(fontFamily)), m_metrics(m_font, &printer)
{
    // The size in dots divided by dots per inch gives inches, then twips; for example, 4800 dots
    // at 600 dpi are 8 inches, or 11520 twips.
    m_width = m_printer.width() * kTwipsPerInch / m_printer.logicalDpiX();
    m_height = m_printer.height() * kTwipsPerInch / m_printer.logicalDpiY();
}

void PrintJob::setFontFamily(const QString& family)
{
    m_font.setFamily(family);
    fontChanged();
}

void PrintJob::setFontSize(int points)
{
    m_font.setPixelSize(points * kTwipsPerPoint);
    fontChanged();
}

void PrintJob::setBold(bool bold)
{
    m_font.setBold(bold);
    fontChanged();
}

void PrintJob::setUnderline(bool underline)
{
    m_font.setUnderline(underline);
    fontChanged();
}

void PrintJob::fontChanged()
{
    m_metrics = QFontMetricsF(m_font, &m_printer);
}

double PrintJob::textWidth(const QString& text) const
{
    return m_metrics.horizontalAdvance(text);
}

double PrintJob::textHeight() const
{
    return m_metrics.lineSpacing();
}

void PrintJob::printLine(const QString& text)
{
    // A page is created by its first line, not by newPage, so the vector only grows up to the
    // current page number.
    if (m_pages.size() < static_cast<std::size_t>(m_pageNumber)) {
        m_pages.resize(static_cast<std::size_t>(m_pageNumber));
    }
    m_pages[static_cast<std::size_t>(m_pageNumber - 1)].push_back(
        {QPointF(m_x, m_y + m_metrics.ascent()), m_font, text});
    m_y += textHeight();
    m_x = 0;
}

void PrintJob::newPage()
{
    ++m_pageNumber;
}

bool PrintJob::print(const QList<int>& order)
{
    QPainter painter;
    if (!painter.begin(&m_printer)) {
        return false;
    }
    // Scaling by dpi over 1440 turns the stored twips back into dots; at 600 dpi, one twip is
    // about 0.42 dots.
    painter.scale(m_printer.logicalDpiX() / kTwipsPerInch, m_printer.logicalDpiY() / kTwipsPerInch);
    painter.setPen(Qt::black);
    bool first = true;
    for (const int page : order) {
        // Numbers outside 1 to pageCount are skipped without starting a sheet.
        if (page < 1 || page > pageCount()) {
            continue;
        }
        // A new sheet is started only between sent pages, so the document never begins with a
        // blank one.
        if (!first && !m_printer.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        for (const Text& text : m_pages[static_cast<std::size_t>(page - 1)]) {
            painter.setFont(text.font);
            painter.drawText(text.baseline, text.text);
        }
    }
    return painter.end();
}

} // namespace brevol
