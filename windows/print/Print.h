#pragma once

#include "support/UserInterface.h"
#include "windows/common/WorkbenchServices.h"

#include <QList>
#include <QPageRanges>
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

    // Whether any paper printer is installed.
    virtual bool installed() = 0;

    // The program's current printer, with the settings chosen in Print
    // Setup; without a paper printer, one that prints to a PDF file, which
    // needs no print system.
    virtual QPrinter& current() = 0;
};

// The system's printers. The current printer starts as the system's default
// printer, or the first installed one when the system names no default, or
// printing to a PDF file when the system has no printer at all, and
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

// Prints a viewer's text on the current printer of `services`: the title
// centred on the first page, then the lines in 8 point type from the left
// margin, unwrapped, with the page number at the foot of every page. The type
// is the viewer's font family when the system offers it, else a fixed-pitch
// one. The print job (and a PDF document) is named `title`.
//
// What Print Setup chose is honoured: the pages from one number to another
// (for this printout only), the copies where the printer does not make them
// itself (a PDF file), collation and reverse order. A printer that prints to
// a file asks where, in a save dialog over `owner`, proposing the title's
// name in the folder of the last printout, and asks before replacing a file;
// the file is replaced only once the printout is complete, and a file that
// cannot be written is reported.
//
// Without an installed printer it prints to a PDF file; only a paper printer
// that is no longer installed makes it say that there are no printers and
// print nothing. A failure of a real printer ends the document with what was
// already sent, without a message.
void PrintTextFile(WorkbenchServices& services, const QString& text, const QString& title,
                   const QFont& viewerFont, QWidget* owner);

// Prints a picture (a widget and its children, drawn as vectors) on one page
// of the current printer of `services`, as large as the page allows below
// the title centred at its head. A printer that prints to a file asks where,
// as a text printout does; without an installed printer it says so.
void PrintPicture(WorkbenchServices& services, QWidget& picture, const QString& title,
                  QWidget* owner);

// The pages a printout sends, in order: those of `selected` (every page when
// it is empty) among 1 to `pageCount`, the last first when `reverse`, and
// `copies` times over: the whole document copy after copy when `collate`,
// otherwise each page `copies` times in a row.
QList<int> PrintedPageOrder(int pageCount, const QPageRanges& selected, int copies, bool collate,
                            bool reverse);

// Prints the page number in 10 point type centred at the foot of the page.
void PrintPageNumber(PrintJob& job, int pageNumber, const PageMargins& margins);

// Makes the named font family (trimmed of spaces, compared exactly) the job's
// font when the system offers it; otherwise the font stays.
void SetPrinterFont(PrintJob& job, const QString& name);

// Lets the user choose the current printer and its settings (paper, copies,
// a page range for the next printout, printing to a PDF file); they are kept
// for the program's later prints, and printing to a file stays chosen when
// the dialog opens again. `documentName` is the document it is opened for.
// Without an installed printer it offers printing to a PDF file. Cancelling
// changes nothing. Its Help button and F1 open the help window.
void PrinterSetup(WorkbenchServices& services, const QString& documentName, QWidget* parent);

} // namespace brevol
