#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QPrinter;

namespace brevol {

// One document for a printer, written line by line like a typewriter: a pen
// position and a current font, everything measured in twips (1440 per inch)
// from the top left corner of the printable area, in the printer's own
// measure of the fonts. The pages are laid out first and sent afterwards, in
// any order and as often as asked (page range, copies, reverse order). The
// text is black.
//
// A page exists only once something is written on it, so a document that
// ends right after a page break has no empty last page.
class PrintJob
{
public:
    // Starts the document in the given font family at 8 points.
    PrintJob(QPrinter& printer, const QString& fontFamily);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The printable area.
    double width() const { return m_width; }
    double height() const { return m_height; }

    QString fontFamily() const { return m_font.family(); }
    void setFontFamily(const QString& family);
    void setFontSize(int points);
    void setBold(bool bold);
    void setUnderline(bool underline);

    double textWidth(const QString& text) const;
    // What one printed line moves the pen down in the current font.
    double textHeight() const;

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x) { m_x = x; }
    void setY(double y) { m_y = y; }

    // Writes the text with its top at the pen and moves the pen to the left
    // edge of the next line. Text past the right edge is not wrapped.
    void printLine(const QString& text);

    // The page being written, from 1.
    int pageNumber() const { return m_pageNumber; }
    // Moves to a new page; the pen position is left to the caller.
    void newPage();

    // Pages written so far.
    int pageCount() const { return static_cast<int>(m_pages.size()); }

    // Sends the pages numbered in `order` (from 1; repeats allowed) to the
    // printer as one document. False when the printer did not start it or
    // failed on the way; what was sent before a failure is printed.
    bool print(const QList<int>& order);

private:
    struct Text
    {
        QPointF baseline;
        QFont font;
        QString text;
    };

    void fontChanged();

    QPrinter& m_printer;
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_width = 0;
    double m_height = 0;
    double m_x = 0;
    double m_y = 0;
    int m_pageNumber = 1;
    std::vector<std::vector<Text>> m_pages;
};

} // namespace brevol
