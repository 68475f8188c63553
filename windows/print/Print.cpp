#include "windows/print/Print.h"

#include "fileio/AtomicFile.h"
#include "support/BusyPointer.h"
#include "support/FileUtils.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/help/HelpCommands.h"
#include "windows/print/PrintJob.h"
#include "windows/rules/FileDialogRules.h"
#include "windows/rules/WindowPlacement.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brevol {

namespace {

constexpr int kPrintSetupHelpTopic = 21700;

QString Tr(const char* text)
{
    return QCoreApplication::translate("brevol::Print", text);
}

void SayNoPrinters(UserInterface& ui)
{
    ShowMessage(ui, Tr("There are no printers attached to your system."), QString(),
                PromptIcon::None, PromptButtons::Ok);
}

PageMargins MarginsOfPage(double width, double height)
{
    return {0.06 * height, height - 0.07 * height, 0.07 * width, width - 0.07 * width};
}

// Writes the text as the workbench writes every text file: lines ended by
// CR LF, whatever ends them in the viewer.
bool WriteText(const std::string& path, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = lines.toUtf8();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    out.close();
    return !out.fail();
}

// Lays the text out as the workbench prints it: the title centred near the
// top of the first page, a blank line, then every line from the left margin,
// a page number at the foot of every page that holds something.
void LayOut(PrintJob& job, std::istream& in, const QString& title, const QString& fontFamily)
{
    SetPrinterFont(job, fontFamily);
    const PageMargins margins = MarginsOfPage(job.width(), job.height());
    const double pageBreakLine = margins.bottom - 0.03 * job.height();

    job.setFontSize(11);
    job.setBold(true);
    job.setUnderline(true);
    job.setY(0.9 * margins.top);
    job.setX((job.width() - job.textWidth(title)) / 2);
    job.printLine(title);
    job.setFontSize(8);
    job.setBold(false);
    job.setUnderline(false);
    job.printLine(QStringLiteral(" "));

    std::string line;
    bool sawCrLf = false;
    while (ReadLineAnyEnding(in, line, sawCrLf)) {
        job.setX(margins.left);
        job.printLine(ToQString(line));
        if (job.y() > pageBreakLine) {
            PrintPageNumber(job, job.pageNumber(), margins);
            job.newPage();
            job.setY(margins.top);
            job.setFontSize(8);
        }
    }
    // A page break right after the last line leaves a page without text,
    // which gets no number and is never started.
    if (job.y() > margins.top) {
        PrintPageNumber(job, job.pageNumber(), margins);
    }
}

bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

// A PDF file can always be written; a paper printer needs one installed.
bool PaperPrinterMissing(Printers& printers)
{
    return !printers.installed() && !PrintsToFile(printers.current());
}

// Where a printout to a file goes: asked each time, proposed in the folder
// of the last one under the document's name, never over another file
// without asking. Empty when the user cancelled.
QString AskForPrintFile(WorkbenchServices& services, const QPrinter& printer,
                        const QString& documentName, QWidget* owner)
{
    const QString last = printer.outputFileName();
    const QString folder = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
    QString base = QFileInfo(documentName).completeBaseName();
    if (base.isEmpty()) {
        base = QStringLiteral("print");
    }
    QString proposed =
        QDir(folder.isEmpty() ? ToQString(RememberedFolder()) : folder).filePath(base + ".pdf");
    for (;;) {
        const QString chosen =
            ShowSaveDialog(services.fileDialogs, services.ui, Tr("File"), QStringLiteral("pdf"),
                           QDir::toNativeSeparators(proposed), false, Tr("Print to"),
                           Tr("PDF Files (*.pdf)|*.pdf"), kDialogPlaceOwner, owner, folder);
        if (chosen.isEmpty() || !FileExists(FromQString(chosen), services.ui)) {
            return chosen;
        }
        if (ShowMessage(services.ui,
                        Tr("The file ") + chosen +
                            Tr(" already exists. Are you sure you want to overwrite it?"),
                        Tr("Overwrite Warning"), PromptIcon::Question, PromptButtons::YesNo,
                        PromptAnswer::No) == PromptAnswer::Yes) {
            return chosen;
        }
        proposed = chosen;
    }
}

// Prints into a temporary file, then puts it in place in one step, so a
// failed printout never replaces a good file.
void PrintToFile(WorkbenchServices& services, QPrinter& printer, const std::function<bool()>& print,
                 const QString& target)
{
    const std::string spool = TempFileName("prn");
    if (spool.empty()) {
        return;
    }
    printer.setOutputFileName(ToQString(spool));
    const bool printed = print();
    printer.setOutputFileName(target);
    Result saved = Result::Failure(FromQString(Tr("the printer could not write it")));
    if (printed) {
        QFile file(ToQString(spool));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            saved = WriteFileAtomically(FromQString(target),
                                        std::string_view(bytes.constData(), bytes.size()));
        }
    }
    DeleteFileIfExists(spool, services.ui);
    if (!saved.ok) {
        ShowMessage(services.ui,
                    Tr("The printout could not be saved as %1.").arg(target) +
                        MessageDetails(saved.message),
                    QString(), PromptIcon::Exclamation);
    }
}

// Where a printout goes: an empty target for paper, the file asked for when
// the printer writes PDF (always possible, printers or not); nothing when
// there is no paper printer to print on or the user gave up.
std::optional<QString> ChoosePrintTarget(WorkbenchServices& services, const QString& title,
                                         QWidget* owner)
{
    if (PaperPrinterMissing(services.printers)) {
        SayNoPrinters(services.ui);
        return std::nullopt;
    }
    QPrinter& printer = services.printers.current();
    if (!PrintsToFile(printer)) {
        return QString();
    }
    QString target = AskForPrintFile(services, printer, title, owner);
    if (target.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

} // namespace

SystemPrinters::SystemPrinters(UserInterface& ui) : m_ui(ui) {}

// The printer goes before the application's printing support does: the
// services live shorter than the QApplication.
SystemPrinters::~SystemPrinters() = default;

bool SystemPrinters::installed()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

QPrinter& SystemPrinters::current()
{
    if (!m_printer) {
        const BusyPointer busy(m_ui);
        QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull()) {
            const QList<QPrinterInfo> available = QPrinterInfo::availablePrinters();
            if (!available.isEmpty()) {
                chosen = available.first();
            }
        }
        if (chosen.isNull()) {
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer->setOutputFormat(QPrinter::PdfFormat);
        } else {
            m_printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
        }
    }
    return *m_printer;
}

QList<int> PrintedPageOrder(int pageCount, const QPageRanges& selected, int copies, bool collate,
                            bool reverse)
{
    QList<int> pages;
    for (int page = 1; page <= pageCount; ++page) {
        if (selected.isEmpty() || selected.contains(page)) {
            pages << page;
        }
    }
    if (reverse) {
        std::reverse(pages.begin(), pages.end());
    }
    QList<int> order;
    const int times = std::max(1, copies);
    if (collate) {
        for (int copy = 0; copy < times; ++copy) {
            order << pages;
        }
    } else {
        for (const int page : pages) {
            for (int copy = 0; copy < times; ++copy) {
                order << page;
            }
        }
    }
    return order;
}

void PrintTextFile(WorkbenchServices& services, const QString& text, const QString& title,
                   const QFont& viewerFont, QWidget* owner)
{
    const std::optional<QString> chosen = ChoosePrintTarget(services, title, owner);
    if (!chosen) {
        return;
    }
    const QString target = *chosen;
    QPrinter& printer = services.printers.current();

    const std::string path = TempFileName("tmp");
    if (path.empty()) {
        return;
    }
    PrintJob job(printer, QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    bool laidOut = false;
    if (WriteText(path, text)) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // The family the viewer really shows, which may stand in for the
            // one it asked for.
            LayOut(job, in, title, QFontInfo(viewerFont).family());
            laidOut = true;
        }
    }
    DeleteFileIfExists(path, services.ui);
    if (!laidOut) {
        return;
    }

    // What Print Setup asked for: a page range (for this printout only, as a
    // print dialog's would be), copies where the printer does not make them
    // itself, collation and order.
    const QPageRanges range =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    const QList<int> order = PrintedPageOrder(
        job.pageCount(), range, printer.supportsMultipleCopies() ? 1 : printer.copyCount(),
        printer.collateCopies(), printer.pageOrder() == QPrinter::LastPageFirst);
    if (order.isEmpty()) {
        ShowMessage(services.ui,
                    Tr("The pages chosen in Print Setup (%1) are not among the %2 page(s) of %3; "
                       "nothing was printed.")
                        .arg(range.toString())
                        .arg(job.pageCount())
                        .arg(title),
                    QString(), PromptIcon::Exclamation);
        return;
    }

    // Print queues and PDF documents carry the viewer's caption as their name.
    printer.setDocName(title);
    if (target.isEmpty()) {
        job.print(order);
    } else {
        PrintToFile(
            services, printer, [&] { return job.print(order); }, target);
    }
}

void PrintPicture(WorkbenchServices& services, QWidget& picture, const QString& title,
                  QWidget* owner)
{
    const std::optional<QString> chosen = ChoosePrintTarget(services, title, owner);
    if (!chosen) {
        return;
    }
    const QString target = *chosen;
    QPrinter& printer = services.printers.current();
    printer.setDocName(title);
    auto print = [&] {
        QPainter painter;
        if (!painter.begin(&printer)) {
            return false;
        }
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        const double titleHeight = 2.0 * painter.fontMetrics().height();
        painter.drawText(QRectF(0.0, 0.0, page.width(), titleHeight),
                         Qt::AlignHCenter | Qt::AlignTop, title);
        const QSizeF size = picture.size();
        const double scale =
            std::min(page.width() / size.width(), (page.height() - titleHeight) / size.height());
        painter.translate((page.width() - size.width() * scale) / 2.0, titleHeight);
        painter.scale(scale, scale);
        picture.render(&painter);
        return painter.end();
    };
    if (target.isEmpty()) {
        print();
    } else {
        PrintToFile(services, printer, print, target);
    }
}

void PrintPageNumber(PrintJob& job, int pageNumber, const PageMargins& margins)
{
    job.setFontSize(10);
    const QString text = QString::number(pageNumber);
    job.setX(margins.left + (margins.right - margins.left - job.textWidth(text)) / 2);
    job.setY(margins.bottom - job.textHeight());
    job.printLine(text);
}

void SetPrinterFont(PrintJob& job, const QString& name)
{
    const QString wanted = name.trimmed();
    if (QFontDatabase::families().contains(wanted, Qt::CaseSensitive)) {
        job.setFontFamily(wanted);
    }
}

void PrinterSetup(WorkbenchServices& services, const QString& documentName, QWidget* parent)
{
    if (PaperPrinterMissing(services.printers)) {
        SayNoPrinters(services.ui);
        return;
    }
    QPrinter& printer = services.printers.current();
    // Named after the document, which the dialog proposes as the file name.
    printer.setDocName(documentName);
    // Opening the dialog turns the printer back to the first real one; keep
    // a chosen printing to a file chosen, so the dialog shows it.
    const bool toFile = PrintsToFile(printer);
    const QString file = printer.outputFileName();

    // The dialog writes the user's choice into the program's printer only
    // when it is accepted.
    QPrintDialog dialog(&printer, parent);
    if (toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    dialog.setWindowTitle(Tr("Print Setup"));
    SetHelpTopic(&dialog, kPrintSetupHelpTopic);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintPageRange);
    // A list of pages ("1-3,5") would be filtered by the print server as well
    // as here; the range from one page to another is all that is offered.
    for (const char* name : {"pagesRadioButton", "pagesLineEdit"}) {
        if (auto* pages = dialog.findChild<QWidget*>(QLatin1String(name))) {
            pages->hide();
        }
    }
    // Where the dialog is drawn by Qt rather than by the system, it gets a Help
    // button, and its Print button, which here only confirms the choice,
    // reads OK.
    if (auto* buttons =
            dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(Tr("OK"));
        }
        buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, [&dialog, &services] {
            ShowHelpTopic(services, kPrintSetupHelpTopic, &dialog);
        });
    }
    dialog.exec();
}

} // namespace brevol
