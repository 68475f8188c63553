#pragma once

#include "support/UserInterface.h"
#include "windows/common/WorkbenchServices.h"

#include <QString>
#include <memory>

class QFont;
class QPrinter;
class QWidget;

namespace brevol {

class PrintJob;

// The printers the program prints on. The real one is SystemPrinters
// (assembled in SystemServices); tests pass test::FakePrinters, which prints
// into a PDF file or has no printer at all.
class Printers
{
public:
    virtual ~Printers() = default;

    // Whether any printer is installed.
    virtual bool installed() = 0;

    // The program's current printer, with the settings chosen in Print
    // Setup. Only asked for when a printer is installed.
    virtual QPrinter& current() = 0;
};

// The system's printers. The current printer starts as the system's default
// printer, or the first installed one when the system names no default, and
// is kept with the settings chosen in Print Setup for the program's later
// prints; the system's default printer is left as it is.
class SystemPrinters : public Printers
{
public:
    // `ui` shows the busy pointer while the printer is first looked up.
    explicit SystemPrinters(UserInterface& ui);
    ~SystemPrinters() override;

    bool installed() override;
    QPrinter& current() override;

private:
    UserInterface& m_ui;
    std::unique_ptr<QPrinter> m_printer;
};

// Margins of a printed page in twips, measured from the top and left edges of
// the printable area.
struct PageMargins
{
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// Prints a viewer's text on the current printer of `printers`: the title centred
// on the first page, then the lines in 8 point type from the left margin,
// unwrapped, with the page number at the foot of every page. The type is the
// viewer's font family when the system offers it, else a fixed-pitch one.
// Without an installed printer it says so through `ui` and prints nothing. A
// failure while printing ends the document with what was already sent,
// without a message.
void PrintTextFile(Printers& printers, UserInterface& ui, const QString& text, const QString& title,
                   const QFont& viewerFont);

// Prints the page number in 10 point type centred at the foot of the page.
void PrintPageNumber(PrintJob& job, int pageNumber, const PageMargins& margins);

// Makes the named font family (trimmed of spaces, compared exactly) the job's
// font when the system offers it; otherwise the font stays.
void SetPrinterFont(PrintJob& job, const QString& name);

// Lets the user choose the current printer and its settings; they are kept
// for the program's later prints. Cancelling changes nothing. Its Help button
// opens the help window.
void PrinterSetup(WorkbenchServices& services, QWidget* parent);

} // namespace brevol
