#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>

class QPrinter;

namespace brevol {

// One document on a printer, written line by line like a typewriter: a pen
// position and a current font, everything measured in twips (1440 per inch)
// from the top left corner of the printable area. The text is black.
//
// A new page is only started once something is printed on it, so a document
// that ends right after a page break has no empty last page. When the printer
// fails the document ends with what was already sent and the job turns
// inactive; later calls do nothing.
class PrintJob
{
public:
    // Starts the document in the given font family at 8 points.
    PrintJob(QPrinter& printer, const QString& fontFamily);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool isActive() const { return m_painter.isActive(); }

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

    // Prints the text with its top at the pen and moves the pen to the left
    // edge of the next line. Text past the right edge is not wrapped.
    void printLine(const QString& text);

    // The page being written, from 1.
    int pageNumber() const { return m_pageNumber; }
    // Moves to a new page; the pen position is left to the caller.
    void newPage();

    // Ends the document; the destructor does it when this was not called.
    void end();

private:
    void fontChanged();

    QPrinter& m_printer;
    QPainter m_painter;
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_width = 0;
    double m_height = 0;
    double m_x = 0;
    double m_y = 0;
    int m_pageNumber = 1;
    bool m_pageStarted = true;
};

} // namespace brevol
