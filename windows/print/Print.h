#pragma once

#include <QString>

class QFont;
class QPrinter;
class QWidget;

namespace brevol {

class PrintJob;

// Margins of a printed page in twips, measured from the top and left edges of
// the printable area.
struct PageMargins
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// Prints a viewer's text on the program's current printer: the title centred
// on the first page, then the lines in 8 point type from the left margin,
// unwrapped, with the page number at the foot of every page. The type is the
// viewer's font family when the system offers it, else a fixed-pitch one.
// Without an installed printer it says so and prints nothing. A failure while
// printing ends the document with what was already sent, without a message.
void PrintTextFile(const QString& text, const QString& title, const QFont& viewerFont,
                   QWidget* parent);

// Prints the page number in 10 point type centred at the foot of the page.
void PrintPageNumber(PrintJob& job, int pageNumber, const PageMargins& margins);

// Makes the named font family (trimmed of spaces, compared exactly) the job's
// font when the system offers it; otherwise the font stays.
void SetPrinterFont(PrintJob& job, const QString& name);

// Lets the user choose the printer and its settings; they are kept for the
// program's later prints. Cancelling changes nothing. The system's default
// printer is left as it is.
void PrinterSetup(QWidget* parent);

// Test seams. While a printer is set (not owned), it is the current printer
// and counts as installed; nullptr restores the real printers. While
// noPrinters is true, the system looks as if it had no printer at all.
void SetPrinterOverride(QPrinter* printer);
void SetNoPrintersOverride(bool noPrinters);

} // namespace brevol
