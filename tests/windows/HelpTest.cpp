/*
 * Tests the help commands, the help window and the about box against a fake workbench that records
 * each message it is asked to show and each address handed to the desktop. init gives every test a
 * temporary configuration and a fresh workbench whose program directory is the fixture folder.
 * cleanup deletes any help window still current before it drops the workbench whose services
 * opened it. Data-driven tests take their rows from the matching _data slot, and the fake
 * desktop's flags decide whether a PDF viewer exists and whether opening anything succeeds.
 */
#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "windows/help/HelpBrowser.h"
#include "windows/help/HelpCommands.h"
#include "windows/help/HelpWindow.h"
#include "windows/help/MakerAddresses.h"
#include "windows/help/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace brevol;

namespace {

// A program directory with the guide and a help folder of two pages, and
// one (its parent) with neither.
const QString kProgram = QStringLiteral(BREVOL_TEST_DATA "/help/program/");
const QString kBareProgram = QStringLiteral(BREVOL_TEST_DATA "/help/");

// The four fields are, in order, processor, operating system, kernel and memory; the about-box
// tests expect each one in its own label and, in this order, in the copied summary.
const SystemSummary kSummary{"Test CPU 3000 (2 processors)", "Test Linux 1.0",
                             "Linux 6.1.0-test (x86_64)", "1,024 MB available of 2,048 MB"};

// Returns a readable placeholder naming the label instead of a null pointer, so a missing label
// fails a QCOMPARE with a visible value rather than crashing the run.
QString LabelText(const QWidget& parent, const char* name)
{
    const auto* label = parent.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

} // namespace

class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void guideCommandReportsWhyItCannotOpen_data();
    void guideCommandReportsWhyItCannotOpen();
    void webLinksOpenTheirAddresses();
    void linksSayWhatIsMissing_data();
    void linksSayWhatIsMissing();

    void helpOpensAtTheAskedPage_data();
    void helpOpensAtTheAskedPage();
    void helpWindowIsReusedAndNavigates();
    void helpWindowKeepsItsPlaceAndSize();
    void missingPagesShowANote();
    void helpAskedForByAModalDialogBelongsToIt();
    void webLinksInHelpPagesGoToTheDesktop();

    void aboutBoxShowsProductVersionAndSummary_data();
    void aboutBoxShowsProductVersionAndSummary();
    void supportFormCopiesTheSummary();
    void supportFormCopiesWithItsAccessKey();
    void aboutBoxIsModalAndCentredOverItsOwner();

private:
    // Both members are rebuilt in init for every test function and every data row, so no recorded
    // message or opened address carries over between them.
    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
};

void HelpTest::init()
{
    m_config = std::make_unique<test::TemporaryConfig>();
    m_workbench = std::make_unique<test::FakeWorkbench>();
    // The directory keeps its trailing slash, so the tests append "help/..." or "Brevol.pdf" to it
    // directly.
    m_workbench->program.directory = kProgram.toStdString();
}

void HelpTest::cleanup()
{
    // When no help window is open, Current() is expected to be null, and deleting a null pointer
    // does nothing; the window goes first because it was opened with the workbench's services.
    delete HelpWindow::Current();
    m_workbench.reset();
    m_config.reset();
}

// Each row sets the program folder and the two desktop flags. It names the single message
// expected, or none when the title is empty, and counts the calls made to the desktop opener.
void HelpTest::guideCommandReportsWhyItCannotOpen_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("openerCalls");

    // The bare folder has no guide, so the command reports the missing file and never reaches the
    // viewer check or the opener: zero calls.
    QTest::newRow("guide missing")
        << kBareProgram << true << true << "Getting Started Guide Missing"
        << "The Getting Started Guide is missing and cannot be displayed.\nPlease re-run the "
           "installation program; none of your data files will be overwritten."
        << 0;
    // The guide exists but the fake reports no PDF viewer, so the message comes before any attempt
    // to open the file: zero calls.
    QTest::newRow("no PDF viewer")
        << kProgram << false << true << "Acrobat Viewer Missing"
        << "The Adobe Acrobat Viewer is not correctly installed on this computer. Please try "
           "again after installing Acrobat Reader."
        << 0;
    // One attempt is made and the desktop refuses it, which gives the generic viewing error.
    QTest::newRow("desktop refuses") << kProgram << true << false << "Viewing Error"
                                     << "Unable to view Getting Started Guide. Error #1" << 1;
    QTest::newRow("opened") << kProgram << true << true << QString() << QString() << 1;
}

void HelpTest::guideCommandReportsWhyItCannotOpen()
{
    QFETCH(QString, program);
    QFETCH(bool, viewer);
    QFETCH(bool, opens);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, openerCalls);
    // This overrides the folder set in init for this row only.
    m_workbench->program.directory = program.toStdString();
    m_workbench->desktop.pdfViewer = viewer;
    m_workbench->desktop.opens = opens;

    // freshMessages hands back the recorder with an empty asked list, so the counts below cover
    // this command alone.
    test::ScriptedMessages& messages = m_workbench->freshMessages();
    OpenGettingStartedGuide(m_workbench->services);

    if (title.isEmpty()) {
        QCOMPARE(messages.asked.size(), 0u);
    } else {
        QCOMPARE(messages.asked.size(), 1u);
        QCOMPARE(messages.asked[0].title, title);
        QCOMPARE(messages.asked[0].text, text);
        QCOMPARE(messages.asked[0].icon, PromptIcon::Exclamation);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::Ok);
    }
    QCOMPARE(m_workbench->desktop.opened.size(), openerCalls);
    if (openerCalls > 0) {
        // Only rows that use kProgram expect an opener call, so the guide path is always built
        // from kProgram.
        QCOMPARE(m_workbench->desktop.opened[0], QUrl::fromLocalFile(kProgram + "Brevol.pdf"));
    }
}

// The two commands must open their constants in the order called, and each host must end in
// ".example".
void HelpTest::webLinksOpenTheirAddresses()
{
    OpenInstituteWebSite(m_workbench->services);
    OpenProgramFamilyWebSite(m_workbench->services);
    QCOMPARE(m_workbench->desktop.opened,
             (QList<QUrl>{QUrl(kInstituteWebSite), QUrl(kProgramFamilyWebSite)}));
    for (const QUrl& address : m_workbench->desktop.opened) {
        QVERIFY2(address.host().endsWith(".example"), qPrintable(address.toString()));
    }
}

// "named" is the text the message must quote. For a mail link it is the address without its
// "mailto:" scheme.
void HelpTest::linksSayWhatIsMissing_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("named");
    QTest::newRow("web page") << "https://www.orrin-institute.example/"
                              << "Web Browser Missing"
                              << "https://www.orrin-institute.example/";
    QTest::newRow("mail address") << "mailto:support@halvard-systems.example"
                                  << "E-mail Program Missing"
                                  << "support@halvard-systems.example";
}

void HelpTest::linksSayWhatIsMissing()
{
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QString, named);
    // With opens false, every hand-off to the desktop fails, so each of the three routes below has
    // to report the missing program.
    m_workbench->desktop.opens = false;
    test::ScriptedMessages& messages = m_workbench->freshMessages();

    // From the menu, from a help page and from the about box alike.
    OpenLink(m_workbench->services, QUrl(link));
    // The contents open in a window with no owner only so that its browser can be handed the link
    // directly.
    ShowHelpContents(m_workbench->services, nullptr);
    HelpWindow::Current()->browser()->setSource(QUrl(link));
    frmAbout box(AboutForm::Support, kSummary, m_workbench->services);
    // The about box carries mail and web links on different labels. Emitting linkActivated on the
    // matching one behaves like a click on the link.
    const char* label = link.startsWith("mailto") ? "lblEmail" : "lblWeb";
    emit box.findChild<QLabel*>(label)->linkActivated(link);

    // One message per route, each with the same title and icon, shows that all three routes share
    // one report.
    QCOMPARE(messages.asked.size(), 3u);
    for (const auto& asked : messages.asked) {
        QCOMPARE(asked.title, title);
        QVERIFY2(asked.text.contains(named), qPrintable(asked.text));
        QCOMPARE(asked.icon, PromptIcon::Exclamation);
    }
    // Even after the mail row, the web-site command reports a missing web browser, so the title
    // follows the kind of link and not the last message shown.
    OpenInstituteWebSite(m_workbench->services);
    QCOMPARE(messages.asked.size(), 4u);
    QCOMPARE(messages.asked.back().title, QStringLiteral("Web Browser Missing"));
}

void HelpTest::helpOpensAtTheAskedPage_data()
{
    // Topic numbers start above 0, so 0 can stand for the Contents command; 12345 has no page and
    // is expected to fall back to the contents.
    QTest::addColumn<int>("topic"); // 0: the Contents command
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");

    QTest::newRow("contents") << 0 << "Brevol.html"
                              << "Fixture Contents";
    QTest::newRow("topic with a page") << 1100 << "new-project.html"
                                       << "Fixture New Project";
    QTest::newRow("unknown topic") << 12345 << "Brevol.html"
                                   << "Fixture Contents";
}

void HelpTest::helpOpensAtTheAskedPage()
{
    QFETCH(int, topic);
    QFETCH(QString, page);
    QFETCH(QString, title);

    // The owner must be shown so the help window can open over it and take it as its parent.
    QWidget owner;
    owner.show();
    if (topic == 0) {
        ShowHelpContents(m_workbench->services, &owner);
    } else {
        ShowHelpTopic(m_workbench->services, topic, &owner);
    }

    HelpWindow* window = HelpWindow::Current();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Brevol Help"));
    QCOMPARE(window->parentWidget(), &owner);
    QCOMPARE(window->page(), QUrl::fromLocalFile(kProgram + "help/" + page));
    QCOMPARE(window->browser()->documentTitle(), title);
}

// A second help command must reuse the open window and not create another one. Contents followed
// by a topic leaves one page behind and none ahead, so only Back is enabled.
void HelpTest::helpWindowIsReusedAndNavigates()
{
    ShowHelpContents(m_workbench->services, nullptr);
    HelpWindow* window = HelpWindow::Current();
    ShowHelpTopic(m_workbench->services, 1100, nullptr);
    QCOMPARE(HelpWindow::Current(), window);

    auto* back = window->findChild<QAction*>("cmdBack");
    auto* forward = window->findChild<QAction*>("cmdForward");
    auto* contents = window->findChild<QAction*>("cmdContents");
    QVERIFY(back && forward && contents);
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());

    // Back returns to the contents, which enables Forward; Contents then jumps home whatever the
    // history holds.
    back->trigger();
    QCOMPARE(window->page(), QUrl::fromLocalFile(kProgram + "help/Brevol.html"));
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(window->page(), QUrl::fromLocalFile(kProgram + "help/new-project.html"));
    contents->trigger();
    QCOMPARE(window->page(), QUrl::fromLocalFile(kProgram + "help/Brevol.html"));
}

void HelpTest::helpWindowKeepsItsPlaceAndSize()
{
    QWidget owner;
    owner.setGeometry(40, 30, 700, 540);
    owner.show();
    ShowHelpContents(m_workbench->services, &owner);
    HelpWindow* window = HelpWindow::Current();
    // Moving and resizing before the window is exposed could be overridden when it first shows, so
    // the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->move(25, 35);
    window->resize(430, 310);
    const QRect where = window->geometry();
    window->close();
    // Closing may only clear Current() once the event loop runs, so the check is retried rather
    // than made at once.
    QTRY_VERIFY(!HelpWindow::Current());

    // Within the run...
    ShowHelpTopic(m_workbench->services, 1100, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(HelpWindow::Current()));
    QCOMPARE(HelpWindow::Current()->geometry(), where);

    // ...and in the next one, whose help window starts afresh.
    delete HelpWindow::Current();
    ShowHelpContents(m_workbench->services, &owner);
    QVERIFY(QTest::qWaitForWindowExposed(HelpWindow::Current()));
    QCOMPARE(HelpWindow::Current()->geometry(), where);
}

void HelpTest::missingPagesShowANote()
{
    // The fixture has no page for the import topic: a note that links back
    // to the contents.
    ShowHelpTopic(m_workbench->services, 1700, nullptr);
    HelpBrowser* browser = HelpWindow::Current()->browser();
    QVERIFY2(browser->toPlainText().contains("help page import-data.html is missing"),
             qPrintable(browser->toPlainText()));
    QVERIFY(browser->toHtml().contains("Brevol.html"));

    // No help folder at all: the note without a link, and no crash.
    m_workbench->program.directory = kBareProgram.toStdString();
    ShowHelpContents(m_workbench->services, nullptr);
    QVERIFY2(browser->toPlainText().contains("help page Brevol.html is missing"),
             qPrintable(browser->toPlainText()));
    // Without a help folder there is no contents page to link to, so the note must carry no anchor
    // at all.
    QVERIFY(!browser->toHtml().contains("href"));
}

void HelpTest::helpAskedForByAModalDialogBelongsToIt()
{
    QWidget frame;
    frame.show();
    ShowHelpContents(m_workbench->services, &frame);
    HelpWindow* window = HelpWindow::Current();

    // A modal dialog blocks every other window, so the help moves under it
    // while it is open.
    QDialog dialog(&frame);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ShowHelpTopic(m_workbench->services, 1100, &dialog);
    QCOMPARE(HelpWindow::Current(), window);
    QCOMPARE(window->parentWidget(), &dialog);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->page(), QUrl::fromLocalFile(kProgram + "help/new-project.html"));
}

// Web and mail addresses set as the browser's source go to the desktop in order, and the page
// shown stays the contents.
void HelpTest::webLinksInHelpPagesGoToTheDesktop()
{
    ShowHelpContents(m_workbench->services, nullptr);
    HelpBrowser* browser = HelpWindow::Current()->browser();
    const QUrl contents = HelpWindow::Current()->page();

    browser->setSource(QUrl(QStringLiteral("https://www.orrin-institute.example/")));
    browser->setSource(QUrl(QStringLiteral("mailto:support@halvard-systems.example")));

    QCOMPARE(m_workbench->desktop.opened,
             (QList<QUrl>{QUrl("https://www.orrin-institute.example/"),
                          QUrl("mailto:support@halvard-systems.example")}));
    QCOMPARE(HelpWindow::Current()->page(), contents);
}

void HelpTest::aboutBoxShowsProductVersionAndSummary_data()
{
    // AboutForm is used as a QTest column type, which requires it to be registered as a metatype.
    QTest::addColumn<AboutForm>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("support");

    QTest::newRow("about") << AboutForm::About << "About Brevol" << false;
    QTest::newRow("support") << AboutForm::Support << "Brevol Technical Support" << true;
}

void HelpTest::aboutBoxShowsProductVersionAndSummary()
{
    QFETCH(AboutForm, form);
    QFETCH(QString, caption);
    QFETCH(bool, support);

    // The box is only constructed, not shown; labels and title are checked straight after
    // construction.
    frmAbout box(form, kSummary, m_workbench->services);
    QCOMPARE(box.windowTitle(), caption);
    QCOMPARE(LabelText(box, "lblProduct"), QStringLiteral("Brevol"));
    QCOMPARE(LabelText(box, "lblDescription"),
             QStringLiteral("A program for Multivariate Probit Regression"));
    QCOMPARE(LabelText(box, "lblVersion"), QStringLiteral("Version 1.0.0"));
    QCOMPARE(LabelText(box, "lblProcessor"), QStringLiteral("Test CPU 3000 (2 processors)"));
    QCOMPARE(LabelText(box, "lblOperatingSystem"), QStringLiteral("Test Linux 1.0"));
    QCOMPARE(LabelText(box, "lblKernel"), QStringLiteral("Linux 6.1.0-test (x86_64)"));
    QCOMPARE(LabelText(box, "lblMemory"), QStringLiteral("1,024 MB available of 2,048 MB"));

    // Both forms name the support address; the support form puts the
    // contacts first in a box of their own and offers the copy.
    const QString mail = support ? LabelText(box, "lblEmail") : LabelText(box, "lblSupport");
    QVERIFY2(mail.contains(kSupportEmail), qPrintable(mail));
    // The contact group box and the copy button must exist only in the support form.
    QCOMPARE(box.findChild<QGroupBox*>("fraSupport") != nullptr, support);
    QCOMPARE(box.findChild<QPushButton*>("cmdCopy") != nullptr, support);
}

void HelpTest::supportFormCopiesTheSummary()
{
    frmAbout box(AboutForm::Support, kSummary, m_workbench->services);
    // Clearing first keeps text left on the clipboard from satisfying the comparison.
    QApplication::clipboard()->clear();
    box.findChild<QPushButton*>("cmdCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Brevol 1.0.0\n"
                                                               "Processor: Test CPU 3000 (2 "
                                                               "processors)\n"
                                                               "Operating system: Test Linux 1.0\n"
                                                               "Kernel: Linux 6.1.0-test (x86_64)\n"
                                                               "Free memory: 1,024 MB available "
                                                               "of 2,048 MB\n"));
}

void HelpTest::supportFormCopiesWithItsAccessKey()
{
    frmAbout box(AboutForm::Support, kSummary, m_workbench->services);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto* copy = box.findChild<QPushButton*>("cmdCopy");
    // The ampersand puts the access key on the "l" of "Clipboard", which is why Alt+L is pressed
    // below.
    QCOMPARE(copy->text(), QStringLiteral("Copy to C&lipboard"));
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_L, Qt::AltModifier);
    // The copy may land on the clipboard only after events are processed, so the check is retried.
    // The box must stay open after copying.
    QTRY_VERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Brevol 1.0.0\n")));
    QVERIFY(box.isVisible());
}

void HelpTest::aboutBoxIsModalAndCentredOverItsOwner()
{
    QWidget owner;
    owner.setGeometry(40, 30, 700, 540); // inside the 800 x 600 offscreen screen
    owner.show();

    QString title;
    bool modal = false;
    QRect where;
    // ShowAboutBox is expected to run the box modally and not return until it closes. This
    // zero-delay timer fires inside the box's event loop, records its title, modality and frame,
    // and closes it so that the call below returns.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box) {
            title = box->windowTitle();
            modal = box->isModal();
            where = box->frameGeometry();
            box->close();
        }
    });
    ShowAboutBox(m_workbench->services, AboutForm::Support, &owner);

    QCOMPARE(title, QStringLiteral("Brevol Technical Support"));
    QVERIFY(modal);
    // Centred across the owner and inside it; the vertical rule of the
    // placement helpers may sit it a little below the middle.
    QVERIFY2(qAbs(where.center().x() - owner.frameGeometry().center().x()) <= 2,
             qPrintable(QStringLiteral("box %1, %2").arg(where.left()).arg(where.width())));
    QVERIFY(owner.frameGeometry().contains(where));
}

// QTEST_MAIN creates the application object that the widget tests need and runs every private
// slot, with init and cleanup around each one.
QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
