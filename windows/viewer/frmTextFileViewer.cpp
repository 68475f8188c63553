/*
 * Builds the text viewer child window: a text box, Save and Close buttons placed by hand in
 * resizeEvent, and a File menu that mixes the viewer's own actions with the host's. setFileName
 * loads a file and records m_savedText, and hasUnsavedEdits compares text() against it. save
 * writes in place, while saveAs writes a copy and takes the copy's name only in text mode. The
 * mode decides the Save button's command, the menu texts and whether the text can be edited;
 * openTextFile calls setTextMode after setFileName. Closing by button or menu goes through
 * closeViewer, and closing from outside goes through readyToClose or closeEvent.
 */
#include "windows/viewer/frmTextFileViewer.h"

#include "support/FileUtils.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/MessageBoxes.h"
#include "windows/print/Print.h"
#include "windows/viewer/ViewerTextBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace brevol {

namespace {

// Layout in twips: buttons of 1125 x 345, the text 120 in from the left and
// top edges, 60 between the text, the buttons and the bottom edge.
constexpr int kButtonWidthTwips = 1125;
constexpr int kButtonHeightTwips = 345;
constexpr int kMarginTwips = 120;
constexpr int kGapTwips = 60;
constexpr int kSmallestTextHeightTwips = 30;
constexpr int kViewerHelpTopic = 1600;

std::string Std(const QString& text)
{
    return FromQString(text);
}

QString FileNamePartOf(const QString& path)
{
    return ToQString(FileNamePart(Std(path)));
}

bool SamePath(const QString& first, const QString& second)
{
    // A case-insensitive comparison of the text only: "C:\a.txt" and "c:\A.TXT" match, but a
    // relative and an absolute path to the same file do not.
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

// The extension of the file-name part, without its dot; empty when none.
QString ExtensionOf(const QString& path)
{
    const std::string whole = Std(path);
    const std::string stripped = StripExtension(whole);
    // StripExtension's result is shorter only when there is an extension, and what follows the dot
    // is returned: if "survey.csv" strips to "survey", the answer is "csv".
    return stripped.size() < whole.size() ? ToQString(whole.substr(stripped.size() + 1))
                                          : QString();
}

} // namespace

frmTextFileViewer::frmTextFileViewer(WorkbenchServices& services, WindowHost& host, QWidget* parent)
    : QWidget(parent), m_services(services), m_host(host)
{
    setObjectName(QStringLiteral("frmTextFileViewer"));
    // The widget is deleted when it closes, so a caller must not use its pointer after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpTopic(this, kViewerHelpTopic);

    m_rtxText = new ViewerTextBox(this);
    m_rtxText->setObjectName(QStringLiteral("rtxText"));
    m_rtxText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only until setTextMode; updateModeControls below sets it again from the mode.
    m_rtxText->setReadOnly(true);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    m_rtxText->setFont(font);

    m_cmdSave = new QPushButton(this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClose = new QPushButton(tr("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // The button follows the mode at the moment of the click: Save in text mode, Save As in output
    // mode.
    connect(m_cmdSave, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::Text) {
            save();
        } else {
            saveAs();
        }
    });
    connect(m_cmdClose, &QPushButton::clicked, this, &frmTextFileViewer::closeViewer);

    createActions();
    createMenus();
    updateModeControls();

    const int buttonWidth = TwipsToPixelsX(kButtonWidthTwips);
    // Two and a half button widths: buttons 75 px wide give a minimum of 187 px.
    setMinimumWidth(buttonWidth * 5 / 2);
    resize(std::max(640, minimumWidth()), 420);
}

void frmTextFileViewer::createActions()
{
    m_mnuPrintSetup = new QAction(tr("P&rint Setup..."), this);
    m_mnuPrintSetup->setObjectName(QStringLiteral("mnuPrintSetup"));
    connect(m_mnuPrintSetup, &QAction::triggered, this, &frmTextFileViewer::printSetup);
    m_mnuPrint = new QAction(tr("&Print"), this);
    m_mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    m_mnuPrint->setShortcut(QKeySequence(tr("Ctrl+P")));
    connect(m_mnuPrint, &QAction::triggered, this, &frmTextFileViewer::print);
    m_mnuSave = new QAction(tr("&Save"), this);
    m_mnuSave->setObjectName(QStringLiteral("mnuSave"));
    m_mnuSave->setShortcut(QKeySequence(tr("Ctrl+S")));
    connect(m_mnuSave, &QAction::triggered, this, &frmTextFileViewer::save);
    m_mnuSaveAs = new QAction(tr("Save &As..."), this);
    m_mnuSaveAs->setObjectName(QStringLiteral("mnuSaveAs"));
    connect(m_mnuSaveAs, &QAction::triggered, this, &frmTextFileViewer::saveAs);
    m_mnuClose = new QAction(this);
    m_mnuClose->setObjectName(QStringLiteral("mnuClose"));
    connect(m_mnuClose, &QAction::triggered, this, &frmTextFileViewer::closeViewer);
}

void frmTextFileViewer::createMenus()
{
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(m_host.newProjectAction());
    file->addSeparator();
    file->addAction(m_host.openTextFileAction());
    file->addSeparator();
    file->addAction(m_mnuPrintSetup);
    file->addAction(m_mnuPrint);
    file->addSeparator();
    file->addAction(m_mnuSave);
    file->addAction(m_mnuSaveAs);
    file->addAction(m_mnuClose);
    file->addSeparator();
    file->addAction(m_host.exitAction());
    // m_menus is what childMenus hands the host: the File menu, a Window menu made for this
    // viewer, and the host's Help menu.
    m_menus << file << m_host.createWindowMenu(this) << m_host.helpMenu();
    m_host.watchMenuForHelp(file);
}

void frmTextFileViewer::updateModeControls()
{
    const bool textMode = m_mode == Mode::Text;
    m_cmdSave->setText(textMode ? tr("&Save") : tr("&Save As..."));
    // Output mode has no in-place Save: the action is hidden and disabled, so its Ctrl+S shortcut
    // does not fire either.
    m_mnuSave->setVisible(textMode);
    m_mnuSave->setEnabled(textMode);
    m_mnuClose->setText(textMode ? tr("&Close") : tr("&Close Output"));
    m_rtxText->setReadOnly(!textMode);
}

void frmTextFileViewer::setFileName(const QString& path)
{
    PlainText loaded;
    loaded.ok = false;
    // A file that FileExists rejects is treated as unreadable, and ReadPlainTextFile is not tried.
    if (FileExists(Std(path), m_services.ui)) {
        loaded = ReadPlainTextFile(path);
    }
    if (loaded.ok) {
        m_fileName = path;
        // The encoding found on reading is kept, so a later save writes the file back in it where
        // the text allows.
        m_encoding = loaded.encoding;
        setWindowTitle(FileNamePartOf(path));
        m_rtxText->setPlainText(loaded.text);
    } else {
        m_fileName.clear();
        setWindowTitle(QString());
        // The error line becomes the text and the file name is empty, so a later Close asks to
        // save it as a new syntax file.
        m_rtxText->setPlainText(tr("Unable to read the file ") + path);
    }
    // What the user sees now is what a later Close compares with, so that
    // bytes the text box cannot show as they are never count as an edit.
    m_savedText = text();
}

void frmTextFileViewer::setTextMode()
{
    m_mode = Mode::Text;
    updateModeControls();
}

QString frmTextFileViewer::text() const
{
    // The raw text keeps no-break spaces, which toPlainText() turns into
    // blanks; paragraph ends are the lines.
    QString raw = m_rtxText->document()->toRawText();
    // The document separates its blocks with U+2029. Mapping each one to "\n" gives back the lines
    // as loaded, so an unedited file compares equal to m_savedText.
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

QPlainTextEdit* frmTextFileViewer::textBox() const
{
    return m_rtxText;
}

bool frmTextFileViewer::hasUnsavedEdits() const
{
    return text() != m_savedText;
}

bool frmTextFileViewer::writeTextTo(const QString& path)
{
    const Result written = WritePlainTextFile(path, text(), m_encoding);
    if (written.ok) {
        return true;
    }
    ShowMessage(m_services.ui,
                tr("The file %1 could not be saved.\n%2").arg(path, ToQString(written.message)),
                tr("Brevol"), PromptIcon::Exclamation);
    return false;
}

bool frmTextFileViewer::confirmOverwrite(const QString& target)
{
    // Saving over the viewer's own file, or to a path that does not exist yet, asks nothing.
    if (SamePath(target, m_fileName) || !FileExists(Std(target), m_services.ui)) {
        return true;
    }
    return ShowMessage(m_services.ui,
                       tr("The file ") + target +
                           tr(" already exists. Are you sure you want to overwrite it?"),
                       tr("Overwrite Warning"), PromptIcon::Question, PromptButtons::YesNo,
                       PromptAnswer::No) == PromptAnswer::Yes;
}

bool frmTextFileViewer::save()
{
    QString target = m_fileName;
    if (target.isEmpty()) {
        // With no file name, Save first asks for a syntax file name with the inp extension; an
        // empty answer is a cancel.
        target = ShowSaveDialog(m_services.fileDialogs, m_services.ui, tr("Syntax Files"),
                                QStringLiteral("inp"), QStringLiteral("Default"), false, tr("Save"),
                                QString(), kDialogPlaceNone, nullptr);
        if (target.isEmpty()) {
            return false;
        }
    }
    if (!confirmOverwrite(target)) {
        return false;
    }
    if (!writeTextTo(target)) {
        return false;
    }
    // The name, caption and saved text change only after a successful write, so a failed save
    // leaves the edits counted as unsaved.
    m_fileName = target;
    setWindowTitle(FileNamePartOf(target));
    m_savedText = text();
    return true;
}

bool frmTextFileViewer::saveAs()
{
    QString answer;
    if (m_mode == Mode::Text) {
        // A text file keeps its own kind: survey.csv is offered as survey.csv,
        // and an extension the user types is kept.
        const QString extension = ExtensionOf(m_fileName);
        const QString kind = tr("Text Files");
        const QString filter =
            extension.isEmpty()
                ? tr("All Files (*.*)|*.*|") + kind + QStringLiteral(" (*.txt)|*.txt")
                : kind + QStringLiteral(" (*.%1)|*.%1|").arg(extension) + tr("All Files (*.*)|*.*");
        answer = ShowSaveDialog(m_services.fileDialogs, m_services.ui, kind, extension,
                                m_fileName.isEmpty() ? QStringLiteral("Default") : m_fileName,
                                false, tr("Save"), filter, kDialogPlaceOwner, this, QString(),
                                SaveExtension::AddWhenMissing);
    } else {
        const QString initialName = m_fileName.isEmpty()
                                        ? QStringLiteral("Default")
                                        : ToQString(StripExtension(Std(m_fileName)));
        answer = ShowSaveDialog(m_services.fileDialogs, m_services.ui, tr("Output Files"),
                                QStringLiteral("txt"), initialName, false, tr("Save"), QString(),
                                kDialogPlaceOwner, this);
    }
    // An empty answer is a cancel, and a refused overwrite writes nothing.
    if (answer.isEmpty() || !confirmOverwrite(answer)) {
        return false;
    }
    if (!writeTextTo(answer)) {
        return false;
    }
    // Output stays tied to the engine's file; the copy is only a copy.
    if (m_mode == Mode::Text) {
        m_fileName = answer;
        setWindowTitle(FileNamePartOf(answer));
        m_savedText = text();
    }
    return true;
}

void frmTextFileViewer::closeViewer()
{
    // With a file name, it asks only when the text has changed. A Yes goes to saveAs, not save, so
    // the edits can be kept under a new name.
    if (!m_fileName.isEmpty()) {
        if (hasUnsavedEdits() && askToSave(PromptButtons::YesNo) == PromptAnswer::Yes &&
            !saveAs()) {
            return; // the save was cancelled or failed: the edits stay
        }
    } else if (askToSave(PromptButtons::YesNo) == PromptAnswer::Yes && !save()) {
        return;
    }
    agreeToClose();
    closeWindow();
}

bool frmTextFileViewer::readyToClose()
{
    if (!hasUnsavedEdits()) {
        return true;
    }
    // The question is about this window: show it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            area->setActiveSubWindow(sub);
        }
    }
    // Cancel, or any answer other than Yes and No, keeps the window open.
    switch (askToSave(PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        return save();
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

PromptAnswer frmTextFileViewer::askToSave(PromptButtons buttons)
{
    const QString question =
        m_fileName.isEmpty()
            ? tr("The new syntax file hasn't been saved yet. Would you like to save it before "
                 "closing?")
            : tr("Changes to the file ") + m_fileName +
                  tr(" haven't been saved. Would you like to save it before closing?");
    return ShowMessage(m_services.ui, question, tr("File Not Saved"), PromptIcon::Question,
                       buttons);
}

void frmTextFileViewer::closeWindow()
{
    // Inside an MDI area the sub-window is closed, taking its frame with the viewer; outside one,
    // the viewer closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void frmTextFileViewer::closeEvent(QCloseEvent* event)
{
    // Whatever mayClose answers decides the close: a refusal keeps the window and its text as they
    // are.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmTextFileViewer::print()
{
    // Prints what the text box holds now, edits included, under the window's caption.
    PrintTextFile(m_services, text(), windowTitle(), m_rtxText->font(), this);
}

void frmTextFileViewer::printSetup()
{
    PrinterSetup(m_services, windowTitle(), this);
}

void frmTextFileViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int buttonWidth = TwipsToPixelsX(kButtonWidthTwips);
    // At least the button's own size hint, so a large font does not clip the button's text.
    const int buttonHeight =
        std::max(TwipsToPixelsY(kButtonHeightTwips), m_cmdSave->sizeHint().height());
    const int left = TwipsToPixelsX(kMarginTwips);
    const int top = TwipsToPixelsY(kMarginTwips);
    const int gap = TwipsToPixelsY(kGapTwips);

    const int buttonTop = height() - gap - buttonHeight;
    m_cmdSave->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
    // The Close button sits one left margin to the right of the Save button.
    m_cmdClose->setGeometry(left + buttonWidth + left, buttonTop, buttonWidth, buttonHeight);

    // For example, a height of 420 with a gap of 4, a button height of 23 and a top of 8 puts the
    // buttons at 393 and makes the text 381 high.
    const int textHeight = buttonTop - gap - top;
    const int textWidth = std::max(0, width() - 2 * left);
    m_rtxText->setGeometry(
        left, top, textWidth,
        textHeight >= TwipsToPixelsY(kSmallestTextHeightTwips) ? textHeight : m_rtxText->height());
}

frmTextFileViewer* frmTextFileViewer::openTextFile(WorkbenchServices& services, WindowHost& host)
{
    const QString path =
        ShowOpenDialog(services.fileDialogs, tr("Text Files"), QStringLiteral("*"), QString(),
                       QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"),
                       kDialogPlaceNone, host.ownerWidget());
    // The path is trimmed before it is checked and loaded, so a path of blanks only counts as a
    // cancel.
    if (path.trimmed().isEmpty() || !FileExists(Std(path.trimmed()), services.ui)) {
        return nullptr;
    }
    auto* viewer = new frmTextFileViewer(services, host);
    viewer->setFileName(path.trimmed());
    // Files opened here become editable text; OpenInViewer below leaves its viewers in output
    // mode.
    viewer->setTextMode();
    host.addChild(viewer);
    return viewer;
}

frmTextFileViewer* OpenInViewer(WorkbenchServices& services, WindowHost& host, const QString& path)
{
    // Checked before the window is made, so a missing file never leaves an empty viewer behind.
    if (!FileExists(Std(path), services.ui)) {
        return nullptr;
    }
    auto* viewer = new frmTextFileViewer(services, host);
    viewer->setFileName(path);
    host.addChild(viewer);
    return viewer;
}

} // namespace brevol
