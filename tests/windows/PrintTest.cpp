/*
 * Checks the printing of plain text end to end. Each test prints numbered lines through
 * PrintTextFile into its own PDF, with the file dialog answered by script. It reads the words back
 * with pdftotext's bounding boxes and compares their positions against a Geometry worked out from
 * the same QPrinter's printable area and font metrics. Further tests cover page order, page
 * ranges, copies and collation, the overwrite question, the printer setup dialog and the choice of
 * printer font. init gives each test a fresh A4 PDF printer, and cleanup requires the redirected
 * temporary folder to be empty again.
 */
#include "windows/print/Print.h"

#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/print/PrintJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

using namespace brevol;
using brevol::test::ScriptedMessages;

namespace {

// Positions on the sheet, in points, agree to within a tenth of a point: the
// printable area is a whole number of printer dots, and pdftotext puts the
// top of a word where the font's own ascent says.
constexpr double kTolerance = 0.1;

// A word of a printed page as pdftotext finds it, in points from the top
// left corner of the sheet.
struct Word
{
    // The word's box as pdftotext's bbox attributes give it; y grows downward, so yMin is the top
    // of the word.
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    QString text;

    // Horizontal centre, used to check that the title and the page number are centred.
    double middle() const { return (xMin + xMax) / 2; }
};
using Page = QList<Word>;

QString Run(const QString& program, const QStringList& arguments)
{
    // Waits up to a minute. A timeout or a nonzero exit logs the error output and returns an empty
    // string, so the caller finds no pages instead of failing here.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<Page> ReadPages(const QString& pdf)
{
    // Matches either a "<page " opening tag, which has no captures, or a word element with its
    // four coordinates and text.
    static const QRegularExpression element(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Page> pages;
    // "-" sends the bbox HTML to standard output, so no file is written.
    auto matches = element.globalMatch(Run("pdftotext", {"-bbox", pdf, "-"}));
    while (matches.hasNext()) {
        const auto match = matches.next();
        // An empty first capture means the match was a page tag, so a new page starts.
        if (match.captured(1).isEmpty()) {
            pages.append(Page());
        } else if (!pages.isEmpty()) {
            pages.last().append({match.captured(1).toDouble(), match.captured(2).toDouble(),
                                 match.captured(3).toDouble(), match.captured(4).toDouble(),
                                 match.captured(5)});
        }
    }
    return pages;
}

// The text lines "Line 001" ... of a page: the number of each and where its
// first word stands.
struct PrintedLine
{
    int number = 0;
    Word word;
};

// Each word "Line" that has a following word counts as a numbered line; the bound i + 1 < size
// keeps page[i + 1] inside the page. For "Line", "007", "of", ... the number is toInt("007") = 7,
// and the stored word is "Line" itself.
QList<PrintedLine> TextLines(const Page& page)
{
    QList<PrintedLine> lines;
    for (qsizetype i = 0; i + 1 < page.size(); ++i) {
        if (page[i].text == "Line") {
            lines.append({page[i + 1].text.toInt(), page[i]});
        }
    }
    return lines;
}

QString NumberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines << QStringLiteral("Line %1 of the output").arg(i, 3, 10, QLatin1Char('0'));
    }
    return lines.join('\n') + '\n';
}

// Where things must land on the sheet, in points, worked out from the page's
// printable area and the printer's own measure of the fonts.
struct Geometry
{
    double areaLeft = 0; // the printable area on the sheet
    double areaTop = 0;
    double width = 0;
    double height = 0;
    double titleLine = 0; // line heights
    double textLine = 0;
    double numberLine = 0;

    // All margins are fractions of the printable area. Top is 6% of its height, bottom is 7% of
    // the height above its lower edge, left and right are 7% of its width each.
    double top() const { return 0.06 * height; }
    double bottom() const { return height - 0.07 * height; }
    double left() const { return 0.07 * width; }
    double right() const { return width - 0.07 * width; }
    // Text stops 3% of the height above the bottom margin.
    double pageBreakLine() const { return bottom() - 0.03 * height; }
    // The title starts at 0.9 × top. It takes one title line, then a blank text line, and the
    // first text line comes after both.
    double firstLineTop() const { return 0.9 * top() + titleLine + textLine; }

    // Lines a page holds when its first line starts at `lineTop`: the page
    // ends with the first line that leaves the pen below the page-break line.
    int linesFrom(double lineTop) const
    {
        return static_cast<int>(std::floor((pageBreakLine() - lineTop) / textLine)) + 1;
    }
    int firstPageLines() const { return linesFrom(firstLineTop()); }
    int otherPageLines() const { return linesFrom(top()); }
};

// A font's line height in points, measured at a hundred times its size so
// that the font engine's rounding to whole pixels plays no part.
double LineHeight(QPrinter& printer, int points, bool bold)
{
    // The same family that pdffonts is expected to report. Bold goes with underline because that
    // is how the title is measured.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(100 * points);
    font.setBold(bold);
    font.setUnderline(bold);
    return QFontMetricsF(font, &printer).lineSpacing() / 100;
}

Geometry GeometryOf(QPrinter& printer)
{
    // The left and top of the paint rect are where the printable area starts on the sheet. The
    // Word coordinates are sheet-relative, so the tests add areaLeft and areaTop.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Point);
    // The title is measured at 11 points bold, the text at 8 points and the page number at 10
    // points.
    return {area.left(),
            area.top(),
            area.width(),
            area.height(),
            LineHeight(printer, 11, true),
            LineHeight(printer, 8, false),
            LineHeight(printer, 10, false)};
}

// One static font, passed as the viewer font to every print call.
const QFont& ViewerFont()
{
    static const QFont font(QStringLiteral("Courier New"));
    return font;
}

} // namespace

class PrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tenLinesPrintOnOnePage();
    void twoHundredLinesBreakAtThePageBreakLine();
    void pageBreakAfterTheLastLineAddsNoPage_data();
    void pageBreakAfterTheLastLineAddsNoPage();
    void longLineIsNotWrapped();
    void withoutPrintersBothCommandsPrintToAPdfFile_data();
    void withoutPrintersBothCommandsPrintToAPdfFile();
    void aPrintoutThatCannotBeSavedSaysSo();
    void printedPageOrder_data();
    void printedPageOrder();
    void aPdfCarriesTheDocumentNameAndTheCopies();
    void aPageRangePrintsThosePagesForThisPrintoutOnly();
    void lastPageFirst();
    void aRangeBeyondTheDocumentSaysSo();
    void printingToAFileAsksWhereAndNeverOverwritesUnasked();
    void setupOffersCopiesAndAPageRangeThatPrintHonours();
    void printerFontIsTakenOnlyWhenOffered_data();
    void printerFontIsTakenOnlyWhenOffered();
    void cancelledSetupChangesNothing();

private:
    // Prints to m_pdf with the dialog answer queued, and fails the test if any message box was
    // asked.
    void print(const QString& text, const QString& title = QStringLiteral("study.out"));

    // Temporary files of the printing land here, so a test sees any left over.
    QTemporaryDir m_tempFolder;
    // Holds each test's PDF and the files the dialogs choose. It lives for the whole run, unlike
    // the checked temporary folder.
    QTemporaryDir m_outputFolder;
    // The workbench holds a raw pointer to this printer.
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    QString m_pdf;
};

void PrintTest::initTestCase()
{
    // TMPDIR is pointed at m_tempFolder so that temporary files from printing land where cleanup
    // can count them.
    QVERIFY(m_tempFolder.isValid());
    qputenv("TMPDIR", m_tempFolder.path().toLocal8Bit());
}

void PrintTest::init()
{
    // The file is named after the current test function, so each test writes its own PDF. Removing
    // it first keeps a stale file from an earlier run from being read.
    m_pdf = m_outputFolder.filePath(QTest::currentTestFunction() + QStringLiteral(".pdf"));
    QFile::remove(m_pdf);
    // The Geometry is computed from this same printer, so its resolution and page size set every
    // expected position.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_pdf);
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_workbench = std::make_unique<test::FakeWorkbench>();
    // Gives the printing code this printer instead of a system one.
    m_workbench->printers.printer = m_printer.get();
}

void PrintTest::cleanup()
{
    // The workbench goes first because it still points at m_printer.
    m_workbench.reset();
    m_printer.reset();
    // Any file left in the temporary folder after printing fails the test.
    QCOMPARE(QDir(m_tempFolder.path()).entryList(QDir::Files), QStringList());
}

void PrintTest::print(const QString& text, const QString& title)
{
    // Printed afresh, so no question about the last printout comes up.
    QFile::remove(m_pdf);
    // No answers are scripted, so any message box would show up in `asked`. The queued path
    // answers the Print to File dialog.
    ScriptedMessages& messages = m_workbench->freshMessages();
    m_workbench->dialogs.choose(m_pdf);
    PrintTextFile(m_workbench->services, text, title, ViewerFont(), nullptr);
    QVERIFY(messages.asked.empty());
}

void PrintTest::tenLinesPrintOnOnePage()
{
    print(NumberedLines(10));
    const Geometry g = GeometryOf(*m_printer);
    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size(), 1);
    const Page& page = pages[0];

    const Word& title = page.first();
    QCOMPARE(title.text, QStringLiteral("study.out"));
    // The title is centred across the full printable width.
    QVERIFY(std::abs(title.middle() - (g.areaLeft + g.width / 2)) < kTolerance);
    QVERIFY(std::abs(title.yMin - (g.areaTop + 0.9 * g.top())) < kTolerance);

    // After the title a blank line, then the text from the left margin.
    const QList<PrintedLine> lines = TextLines(page);
    QCOMPARE(lines.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(lines[i].number, i + 1);
        QVERIFY(std::abs(lines[i].word.xMin - (g.areaLeft + g.left())) < kTolerance);
        // Line i starts i text lines below the first: areaTop + firstLineTop + i × textLine.
        const double top = g.areaTop + g.firstLineTop() + i * g.textLine;
        QVERIFY2(std::abs(lines[i].word.yMin - top) < kTolerance, qPrintable(QString::number(i)));
    }

    const Word& number = page.last();
    QCOMPARE(number.text, QStringLiteral("1"));
    // Because the left and right margins are equal, (left + right) / 2 = (0.07w + 0.93w) / 2 = w /
    // 2. This is the same centre the two-hundred-line test uses.
    QVERIFY(std::abs(number.middle() - (g.areaLeft + (g.left() + g.right()) / 2)) < kTolerance);
    // The page number's top stands one number line above the bottom margin.
    QVERIFY(std::abs(number.yMin - (g.areaTop + g.bottom() - g.numberLine)) < kTolerance);

    // The viewer's font as the system shows it, in bold for the title.
    const QString fonts = Run("pdffonts", {m_pdf});
    QVERIFY2(fonts.contains("LiberationMono-Bold "), qPrintable(fonts));
    QVERIFY2(fonts.contains("LiberationMono "), qPrintable(fonts));
}

void PrintTest::twoHundredLinesBreakAtThePageBreakLine()
{
    print(NumberedLines(200));
    const Geometry g = GeometryOf(*m_printer);
    const int perPage = g.otherPageLines();
    // Ceiling division for the pages after the first. Example: 60 lines on the first page and 65
    // per page leave 140 lines, and (140 + 64) / 65 = 3, so 4 pages in all.
    const int expectedPages = 1 + (200 - g.firstPageLines() + perPage - 1) / perPage;
    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size(), expectedPages);

    int next = 1;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<PrintedLine> lines = TextLines(pages[p]);
        // The last page holds what is left, 201 − next lines.
        const int expectedLines = p == 0 ? g.firstPageLines() : std::min(perPage, 201 - next);
        QCOMPARE(lines.size(), expectedLines);
        QCOMPARE(lines.first().number, next);
        QCOMPARE(lines.last().number, next + expectedLines - 1);
        next += expectedLines;
        // Only the first page starts with the title.
        QCOMPARE(pages[p].first().text == "study.out", p == 0);
        if (p > 0) {
            QVERIFY(std::abs(lines.first().word.yMin - (g.areaTop + g.top())) < kTolerance);
        }
        const Word& number = pages[p].last();
        QCOMPARE(number.text, QString::number(p + 1));
        QVERIFY(std::abs(number.middle() - (g.areaLeft + g.width / 2)) < kTolerance);
        QVERIFY(std::abs(number.yMin - (g.areaTop + g.bottom() - g.numberLine)) < kTolerance);
    }
    // All 200 lines were printed exactly once, in order.
    QCOMPARE(next, 201);
}

void PrintTest::pageBreakAfterTheLastLineAddsNoPage_data()
{
    QTest::addColumn<int>("fullPages");
    QTest::addColumn<int>("extraLines");
    QTest::addColumn<int>("expectedPages");
    // Text that exactly fills its pages must not leave an empty trailing page; one line more must
    // start a new page.
    QTest::newRow("first page filled") << 1 << 0 << 1;
    QTest::newRow("one line more") << 1 << 1 << 2;
    QTest::newRow("second page filled") << 2 << 0 << 2;
    QTest::newRow("one line more than two pages") << 2 << 1 << 3;
}

void PrintTest::pageBreakAfterTheLastLineAddsNoPage()
{
    QFETCH(int, fullPages);
    QFETCH(int, extraLines);
    QFETCH(int, expectedPages);
    const Geometry g = GeometryOf(*m_printer);
    // Example row: 2 full pages and 1 extra line gives firstPageLines + otherPageLines + 1 lines,
    // expected on 3 pages.
    const int count = g.firstPageLines() + (fullPages - 1) * g.otherPageLines() + extraLines;
    print(NumberedLines(count));

    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size(), expectedPages);
    QCOMPARE(TextLines(pages.last()).last().number, count);
    // The last word on the sheet is the page number.
    QCOMPARE(pages.last().last().text, QString::number(expectedPages));
}

void PrintTest::longLineIsNotWrapped()
{
    QString longLine;
    // Builds 300 characters in blocks of ten equal digits. At size 0 the block is "0000000000", at
    // size 10 it is ten "1"s, and at size 100 the digits wrap back to "0".
    while (longLine.size() < 300) {
        longLine += QStringLiteral("%1").arg(longLine.size() / 10 % 10).repeated(10);
    }
    print(QStringLiteral("before\n") + longLine + QStringLiteral("\nafter\n"));

    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size(), 1);
    const Page& page = pages[0];
    // The long line has no spaces, so it is a single word.
    QCOMPARE(page.size(), 5); // title, three lines, page number
    QCOMPARE(page[1].text, QStringLiteral("before"));
    QCOMPARE(page[3].text, QStringLiteral("after"));
    // On the sheet the line starts at the left margin and runs off its right edge.
    QCOMPARE(page[2].xMin, page[1].xMin);
    // The line reaching past the sheet's full right edge shows it was not wrapped.
    QVERIFY(page[2].xMax > m_printer->pageLayout().fullRect(QPageLayout::Point).right());

    // Read past the sheet's edge, the whole line is there.
    const QStringList text =
        Run("pdftotext", {"-x", "0", "-y", "0", "-W", "10000", "-H", "10000", m_pdf, "-"})
            .split('\n', Qt::SkipEmptyParts);
    QCOMPARE(text.mid(0, 4), QStringList({"study.out", "before", longLine, "after"}));
}

void PrintTest::withoutPrintersBothCommandsPrintToAPdfFile_data()
{
    QTest::addColumn<bool>("setup");
    QTest::newRow("Print") << false;
    QTest::newRow("Print Setup") << true;
}

void PrintTest::withoutPrintersBothCommandsPrintToAPdfFile()
{
    QFETCH(bool, setup);
    // Tells the fake workbench that no printer is installed.
    m_workbench->printers.none = true;
    bool dialogShown = false;
    // Runs once the modal dialog's event loop is going. It closes whatever modal widget is up and
    // records whether that was a print dialog.
    QTimer::singleShot(0, this, [&dialogShown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = qobject_cast<QPrintDialog*>(dialog) != nullptr;
            dialog->close();
        }
    });
    ScriptedMessages& messages = m_workbench->freshMessages();
    if (setup) {
        PrinterSetup(m_workbench->services, QStringLiteral("study.out"), nullptr);
        QVERIFY(dialogShown);
    } else {
        // In the Print branch, the only dialog asked for is the one for the PDF file name.
        m_workbench->dialogs.choose(m_pdf);
        PrintTextFile(m_workbench->services, NumberedLines(3), QStringLiteral("study.out"),
                      ViewerFont(), nullptr);
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        QCOMPARE(ReadPages(m_pdf).size(), 1);
    }
    QVERIFY(messages.asked.empty());

    // The system's own printers offer a PDF file when none is installed.
    SystemPrinters system(m_workbench->messages);
    if (!system.installed()) {
        QCOMPARE(system.current().outputFormat(), QPrinter::PdfFormat);
    }
}

void PrintTest::aPrintoutThatCannotBeSavedSaysSo()
{
    // The folder "missing" does not exist, so the printout cannot be written.
    const QString unreachable = m_outputFolder.filePath(QStringLiteral("missing/out.pdf"));
    ScriptedMessages& messages = m_workbench->freshMessages();
    m_workbench->dialogs.choose(unreachable);
    PrintTextFile(m_workbench->services, NumberedLines(10), QStringLiteral("study.out"),
                  ViewerFont(), nullptr);
    QCOMPARE(messages.asked.size(), std::size_t(1));
    QVERIFY2(messages.asked[0].text.startsWith(
                 QStringLiteral("The printout could not be saved as %1.\n\n").arg(unreachable)),
             qPrintable(messages.asked[0].text));
    QCOMPARE(messages.asked[0].icon, PromptIcon::Exclamation);
    // A failed save leaves no partial file behind.
    QVERIFY(!QFile::exists(unreachable));
}

void PrintTest::printedPageOrder_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("every page") << 3 << "" << 1 << true << false << QList<int>{1, 2, 3};
    QTest::newRow("copies collated") << 2 << "" << 2 << true << false << QList<int>{1, 2, 1, 2};
    QTest::newRow("copies not collated")
        << 2 << "" << 2 << false << false << QList<int>{1, 1, 2, 2};
    QTest::newRow("a range") << 5 << "2-3" << 1 << true << false << QList<int>{2, 3};
    // A range running past the end is cut at the last page.
    QTest::newRow("a range past the end") << 3 << "2-9" << 1 << true << false << QList<int>{2, 3};
    // A range lying wholly beyond the document prints nothing.
    QTest::newRow("a range beyond the end") << 2 << "5-6" << 1 << true << false << QList<int>{};
    QTest::newRow("last page first") << 3 << "" << 1 << true << true << QList<int>{3, 2, 1};
    // Pages 2–4 in reverse are 4, 3, 2, and with two collated copies that sequence is printed
    // twice.
    QTest::newRow("all of it") << 5 << "2-4" << 2 << true << true << QList<int>{4, 3, 2, 4, 3, 2};
    // Zero copies prints the document once.
    QTest::newRow("no copies asked") << 2 << "" << 0 << true << false << QList<int>{1, 2};
}

void PrintTest::printedPageOrder()
{
    QFETCH(int, pages);
    QFETCH(QString, range);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, reverse);
    QFETCH(QList<int>, order);
    QCOMPARE(PrintedPageOrder(pages, QPageRanges::fromString(range), copies, collate, reverse),
             order);
}

void PrintTest::aPdfCarriesTheDocumentNameAndTheCopies()
{
    // Two uncollated copies: each page is printed twice in a row.
    m_printer->setCopyCount(2);
    m_printer->setCollateCopies(false);
    print(NumberedLines(200), QStringLiteral("study.out"));
    const QString info = Run("pdfinfo", {m_pdf});
    QVERIFY2(info.contains(QRegularExpression("Title: +study.out\n")), qPrintable(info));

    // Each page twice in a row, the first copy of the first page with its title.
    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size() % 2, 0);
    QVERIFY(pages.size() >= 6);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Pages 0 and 1 are both page 1, pages 2 and 3 are both page 2, and so on: p / 2 + 1.
        QCOMPARE(pages[p].last().text, QString::number(p / 2 + 1));
        // Both copies of the first page carry the title.
        QCOMPARE(pages[p].first().text == "study.out", p < 2);
    }

    // Collated: the whole document, then the whole document again.
    m_printer->setCollateCopies(true);
    print(NumberedLines(10), QStringLiteral("notes.txt"));
    const QList<Page> collated = ReadPages(m_pdf);
    // Ten lines fill one page, so two collated copies make two pages, each with the new title.
    QCOMPARE(collated.size(), 2);
    QCOMPARE(collated[0].first().text, QStringLiteral("notes.txt"));
    QCOMPARE(collated[1].first().text, QStringLiteral("notes.txt"));
    QVERIFY(Run("pdfinfo", {m_pdf}).contains(QRegularExpression("Title: +notes.txt\n")));
}

void PrintTest::aPageRangePrintsThosePagesForThisPrintoutOnly()
{
    // Pages 2–3 of a multi-page printout.
    m_printer->setPrintRange(QPrinter::PageRange);
    m_printer->setFromTo(2, 3);
    print(NumberedLines(200));
    const QList<Page> pages = ReadPages(m_pdf);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].last().text, QStringLiteral("2"));
    QCOMPARE(pages[1].last().text, QStringLiteral("3"));
    // Page 2 is not the first page, so it has no title.
    QVERIFY(pages[0].first().text != QStringLiteral("study.out"));

    // After the print, the range is back to all pages, so the next printout prints everything.
    QCOMPARE(m_printer->printRange(), QPrinter::AllPages);
    print(NumberedLines(200));
    QVERIFY(ReadPages(m_pdf).size() > 2);
}

void PrintTest::lastPageFirst()
{
    m_printer->setPageOrder(QPrinter::LastPageFirst);
    print(NumberedLines(200));
    const QList<Page> pages = ReadPages(m_pdf);
    QVERIFY(pages.size() >= 3);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Sheet p shows page number size − p, so the first sheet carries the last page.
        QCOMPARE(pages[p].last().text, QString::number(pages.size() - p));
    }
}

void PrintTest::aRangeBeyondTheDocumentSaysSo()
{
    // Pages 5–6 of a ten-line, one-page document.
    m_printer->setPrintRange(QPrinter::PageRange);
    m_printer->setFromTo(5, 6);
    ScriptedMessages& messages = m_workbench->freshMessages();
    m_workbench->dialogs.choose(m_pdf);
    PrintTextFile(m_workbench->services, NumberedLines(10), QStringLiteral("study.out"),
                  ViewerFont(), nullptr);
    QCOMPARE(messages.asked.size(), std::size_t(1));
    QVERIFY2(messages.asked[0].text.contains(QStringLiteral("nothing was printed")),
             qPrintable(messages.asked[0].text));
    QVERIFY(!QFile::exists(m_pdf));
}

void PrintTest::printingToAFileAsksWhereAndNeverOverwritesUnasked()
{
    const QString proposed = m_outputFolder.filePath(QStringLiteral("study.pdf"));
    const QString other = m_outputFolder.filePath(QStringLiteral("other.pdf"));
    // An existing file at the path the test answers with first.
    test::WriteBytes(proposed, "an older file");
    test::ScriptedFileDialogs& dialogs = m_workbench->dialogs;
    // The scripted No answers the overwrite question. The two queued paths answer the two file
    // dialogs in order.
    ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::No});
    dialogs.choose(proposed); // exists: No, so the dialog comes again
    dialogs.choose(other);
    PrintTextFile(m_workbench->services, NumberedLines(10), QStringLiteral("study.out"),
                  ViewerFont(), nullptr);

    QCOMPARE(dialogs.requests.size(), 2);
    QCOMPARE(dialogs.requests[0].title, QStringLiteral("Print to File"));
    QCOMPARE(dialogs.requests[0].fileName, QDir::toNativeSeparators(proposed));
    QCOMPARE(dialogs.requests[0].folder, m_outputFolder.path());
    QCOMPARE(dialogs.requests[0].nameFilters, QStringList{"PDF Files (*.pdf)"});
    QCOMPARE(messages.asked.size(), std::size_t(1));
    QCOMPARE(messages.asked[0].title, QStringLiteral("Overwrite Warning"));
    // After No, the older file still holds its old bytes.
    QCOMPARE(test::ReadBytes(proposed), QByteArray("an older file"));
    QCOMPARE(ReadPages(other).size(), 1);
    // The next printout is proposed where this one went.
    QCOMPARE(m_printer->outputFileName(), other);

    // Yes replaces it; a cancelled dialog prints nothing.
    messages.answer(PromptAnswer::Yes);
    dialogs.choose(proposed);
    PrintTextFile(m_workbench->services, NumberedLines(10), QStringLiteral("study.out"),
                  ViewerFont(), nullptr);
    QCOMPARE(ReadPages(proposed).size(), 1);
    QFile::remove(proposed);
    // No path is queued for this dialog, so nothing may reach the proposed file.
    PrintTextFile(m_workbench->services, NumberedLines(10), QStringLiteral("study.out"),
                  ViewerFont(), nullptr);
    QVERIFY(!QFile::exists(proposed));
}

void PrintTest::setupOffersCopiesAndAPageRangeThatPrintHonours()
{
    bool offered = false;
    // Runs inside the modal print dialog and finds its widgets by their object names. QVERIFY
    // returns from the lambda only, so any failure leaves `offered` false and fails the check
    // after PrinterSetup.
    QTimer::singleShot(0, this, [&offered] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(HelpTopicOf(dialog), 21700);
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
        auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
        QVERIFY(copies && collate && range && from && to);
        QVERIFY(!collate->isHidden());
        QVERIFY(range->isEnabled());
        // The free-form pages field, where one exists, must stay hidden.
        if (auto* pages = dialog->findChild<QWidget*>(QStringLiteral("pagesLineEdit"))) {
            QVERIFY(pages->isHidden());
        }
        // Asks for two collated copies of page 2 only.
        copies->setValue(2);
        collate->setChecked(true);
        range->setChecked(true);
        from->setValue(2);
        to->setValue(2);
        offered = true;
        dialog->accept();
    });
    PrinterSetup(m_workbench->services, QStringLiteral("study.out"), nullptr);
    QVERIFY(offered);
    // Setup gives the printer the document name and leaves its PDF output in place.
    QCOMPARE(m_printer->docName(), QStringLiteral("study.out"));
    QCOMPARE(m_printer->outputFormat(), QPrinter::PdfFormat);

    print(NumberedLines(200));
    const QList<Page> pages = ReadPages(m_pdf);
    // Two copies of page 2 make two pages, both numbered 2.
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].last().text, QStringLiteral("2"));
    QCOMPARE(pages[1].last().text, QStringLiteral("2"));
}

void PrintTest::printerFontIsTakenOnlyWhenOffered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A family is taken only on an exact match after trimming; a different case, an unknown name
    // or an empty name falls back to the family the job was built with.
    QTest::newRow("offered") << "Liberation Serif"
                             << "Liberation Serif";
    QTest::newRow("offered, padded") << "  Liberation Serif "
                                     << "Liberation Serif";
    QTest::newRow("other case") << "liberation serif"
                                << "DejaVu Sans Mono";
    QTest::newRow("not offered") << "No Such Font"
                                 << "DejaVu Sans Mono";
    QTest::newRow("empty") << ""
                           << "DejaVu Sans Mono";
}

void PrintTest::printerFontIsTakenOnlyWhenOffered()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The job starts with DejaVu Sans Mono, the fallback the rows expect.
    PrintJob job(*m_printer, QStringLiteral("DejaVu Sans Mono"));
    SetPrinterFont(job, name);
    QCOMPARE(job.fontFamily(), expected);
}

void PrintTest::cancelledSetupChangesNothing()
{
    // Captured before the dialog so the layout can be compared after the cancel.
    const QPageLayout layout = m_printer->pageLayout();
    bool offersHelp = false;
    QTimer::singleShot(0, this, [&offersHelp] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Records whether the dialog's button box includes a Help button.
        offersHelp = buttons && buttons->button(QDialogButtonBox::Help);
        dialog->reject();
    });
    ScriptedMessages& messages = m_workbench->freshMessages();
    PrinterSetup(m_workbench->services, QStringLiteral("study.out"), nullptr);
    QVERIFY(offersHelp);
    QVERIFY(messages.asked.empty());
    // A rejected setup leaves the format, the file name and the layout as they were, and prints
    // nothing.
    QCOMPARE(m_printer->outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(m_printer->outputFileName(), m_pdf);
    QVERIFY(m_printer->pageLayout().isEquivalentTo(layout));
    QVERIFY(!QFile::exists(m_pdf));
}

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
