#include "windows/print/Print.h"

#include "support/BusyPointer.h"
#include "support/FileUtils.h"
#include "windows/common/CoreText.h"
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

void PrintLines(QPrinter& printer, std::istream& in, const QString& title,
                const QString& fontFamily)
{
    PrintJob job(printer, QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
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
        m_printer = std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
    }
    return *m_printer;
}

void PrintTextFile(Printers& printers, UserInterface& ui, const QString& text, const QString& title,
                   const QFont& viewerFont)
{
    if (!printers.installed()) {
        SayNoPrinters(ui);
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
            PrintLines(printers.current(), in, title, QFontInfo(viewerFont).family());
        }
    }
    DeleteFileIfExists(path, ui);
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

void PrinterSetup(WorkbenchServices& services, QWidget* parent)
{
    if (!services.printers.installed()) {
        SayNoPrinters(services.ui);
        return;
    }
    // The dialog writes the user's choice into the program's printer only
    // when it is accepted.
    QPrintDialog dialog(&services.printers.current(), parent);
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
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, [&dialog, &services] {
            ShowHelpTopic(services, kPrintSetupHelpTopic, &dialog);
        });
    }
    dialog.exec();
}

} // namespace brevol
