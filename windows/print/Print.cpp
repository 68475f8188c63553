#include "windows/print/Print.h"

#include "support/BusyPointer.h"
#include "support/FileUtils.h"
#include "windows/common/MessageBoxes.h"
#include "windows/help/HelpCommands.h"
#include "windows/print/PrintJob.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <fstream>
#include <memory>
#include <string>

namespace brevol {

namespace {

constexpr int kPrintSetupHelpTopic = 21700;

QPrinter* g_printerOverride = nullptr;
bool g_noPrinters = false;

QString Tr(const char* text)
{
    return QCoreApplication::translate("brevol::Print", text);
}

std::unique_ptr<QPrinter>& ProgramPrinter()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

void ReleaseProgramPrinter()
{
    ProgramPrinter().reset();
}

// The printer the program prints on, kept with the settings chosen in Print
// Setup. It starts as the system's default printer, or the first installed
// one when the system names no default.
QPrinter& CurrentPrinter()
{
    if (g_printerOverride) {
        return *g_printerOverride;
    }
    std::unique_ptr<QPrinter>& printer = ProgramPrinter();
    if (!printer) {
        const BusyPointer busy;
        QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull()) {
            const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
            if (!installed.isEmpty()) {
                chosen = installed.first();
            }
        }
        printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
        // The printer must go while the application's printing support still exists.
        qAddPostRoutine(ReleaseProgramPrinter);
    }
    return *printer;
}

bool PrintersInstalled()
{
    if (g_noPrinters) {
        return false;
    }
    return g_printerOverride || !QPrinterInfo::availablePrinters().isEmpty();
}

void SayNoPrinters(QWidget* parent)
{
    ShowMessage(parent, Tr("There are no printers attached to your system."), QString(),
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

void PrintLines(std::istream& in, const QString& title, const QString& fontFamily)
{
    PrintJob job(CurrentPrinter(),
                 QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    if (!job.isActive()) {
        return;
    }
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
    while (job.isActive() && ReadLineAnyEnding(in, line, sawCrLf)) {
        job.setX(margins.left);
        job.printLine(QString::fromUtf8(line));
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

} // namespace

void PrintTextFile(const QString& text, const QString& title, const QFont& viewerFont,
                   QWidget* parent)
{
    if (!PrintersInstalled()) {
        SayNoPrinters(parent);
        return;
    }
    const std::string path = TempFileName("tmp");
    if (path.empty()) {
        return;
    }
    if (WriteText(path, text)) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            // The family the viewer really shows, which may stand in for the
            // one it asked for.
            PrintLines(in, title, QFontInfo(viewerFont).family());
        }
    }
    DeleteFileIfExists(path);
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

void PrinterSetup(QWidget* parent)
{
    if (!PrintersInstalled()) {
        SayNoPrinters(parent);
        return;
    }
    // The dialog writes the user's choice into the program's printer only
    // when it is accepted.
    QPrintDialog dialog(&CurrentPrinter(), parent);
    dialog.setWindowTitle(Tr("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    // Where the dialog is drawn by Qt rather than by the system, it gets a Help
    // button, and its Print button, which here only confirms the choice,
    // reads OK.
    if (auto* buttons =
            dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(Tr("OK"));
        }
        buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                         [&dialog] { ShowHelpTopic(kPrintSetupHelpTopic, &dialog); });
    }
    dialog.exec();
}

void SetPrinterOverride(QPrinter* printer)
{
    g_printerOverride = printer;
}

void SetNoPrintersOverride(bool noPrinters)
{
    g_noPrinters = noPrinters;
}

} // namespace brevol
