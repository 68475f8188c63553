#include "windows/print/PrintJob.h"

#include <QPointF>
#include <QPrinter>

namespace brevol {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kTwipsPerPoint = 20;

// The painter's units are twips, so a font's pixel size is its size in twips;
// the scaling to the printer's dots then gives it its true size in points.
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
    if (!m_painter.begin(&m_printer)) {
        return;
    }
    const double dotsX = m_printer.logicalDpiX();
    const double dotsY = m_printer.logicalDpiY();
    m_width = m_printer.width() * kTwipsPerInch / dotsX;
    m_height = m_printer.height() * kTwipsPerInch / dotsY;
    m_painter.scale(dotsX / kTwipsPerInch, dotsY / kTwipsPerInch);
    m_painter.setPen(Qt::black);
    m_painter.setFont(m_font);
}

PrintJob::~PrintJob()
{
    end();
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
    if (isActive()) {
        m_painter.setFont(m_font);
    }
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
    if (!isActive()) {
        return;
    }
    if (!m_pageStarted) {
        if (!m_printer.newPage()) {
            end();
            return;
        }
        m_pageStarted = true;
    }
    m_painter.drawText(QPointF(m_x, m_y + m_metrics.ascent()), text);
    m_y += textHeight();
    m_x = 0;
}

void PrintJob::newPage()
{
    if (!isActive()) {
        return;
    }
    ++m_pageNumber;
    m_pageStarted = false;
}

void PrintJob::end()
{
    if (isActive()) {
        m_painter.end();
    }
}

} // namespace brevol
