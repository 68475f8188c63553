#include "windows/viewer/frmTextFileViewer.h"

#include "support/FileUtils.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MessageBoxes.h"
#include "windows/frame/frmBrevol.h"
#include "windows/print/Print.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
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
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

} // namespace

frmTextFileViewer::frmTextFileViewer(WorkbenchServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmTextFileViewer"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_rtxText = new QPlainTextEdit(this);
    m_rtxText->setObjectName(QStringLiteral("rtxText"));
    m_rtxText->setLineWrapMode(QPlainTextEdit::NoWrap);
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
    frmBrevol* frame = frmBrevol::instance();
    auto* file = new QMenu(tr("&File"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    if (frame) {
        file->addAction(frame->newProjectAction());
        file->addSeparator();
        file->addAction(frame->openTextFileAction());
        file->addSeparator();
    }
    file->addAction(m_mnuPrintSetup);
    file->addAction(m_mnuPrint);
    file->addSeparator();
    file->addAction(m_mnuSave);
    file->addAction(m_mnuSaveAs);
    file->addAction(m_mnuClose);
    m_menus << file;
    if (frame) {
        file->addSeparator();
        file->addAction(frame->exitAction());
        m_menus << frame->createWindowMenu(this) << frame->helpMenu();
        frame->watchMenuForHelp(file);
    }
}

void frmTextFileViewer::updateModeControls()
{
    const bool textMode = m_mode == Mode::Text;
    m_cmdSave->setText(textMode ? tr("&Save") : tr("&Save As..."));
    m_mnuSave->setVisible(textMode);
    m_mnuSave->setEnabled(textMode);
    m_mnuClose->setText(textMode ? tr("&Close") : tr("&Close Output"));
    m_rtxText->setReadOnly(!textMode);
}

void frmTextFileViewer::setFileName(const QString& path)
{
    PlainText loaded;
    loaded.ok = false;
    if (FileExists(Std(path), m_services.ui)) {
        loaded = ReadPlainTextFile(path);
    }
    if (loaded.ok) {
        m_fileName = path;
        m_encoding = loaded.encoding;
        setWindowTitle(FileNamePartOf(path));
        m_rtxText->setPlainText(loaded.text);
    } else {
        m_fileName.clear();
        setWindowTitle(QString());
        m_rtxText->setPlainText(tr("Unable to read the file ") + path);
    }
    m_rtxText->document()->setModified(false);
}

void frmTextFileViewer::setTextMode()
{
    m_mode = Mode::Text;
    updateModeControls();
}

QString frmTextFileViewer::text() const
{
    return m_rtxText->toPlainText();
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
    m_fileName = target;
    setWindowTitle(FileNamePartOf(target));
    m_rtxText->document()->setModified(false);
    return true;
}

bool frmTextFileViewer::saveAs()
{
    const bool textMode = m_mode == Mode::Text;
    const QString kind = textMode ? tr("Text Files") : tr("Output Files");
    const QString initialName = m_fileName.isEmpty() ? QStringLiteral("Default")
                                                     : ToQString(StripExtension(Std(m_fileName)));
    const QString answer =
        ShowSaveDialog(m_services.fileDialogs, m_services.ui, kind, QStringLiteral("txt"),
                       initialName, false, tr("Save"), QString(), kDialogPlaceOwner, this);
    if (answer.isEmpty() || !confirmOverwrite(answer)) {
        return false;
    }
    if (!writeTextTo(answer)) {
        return false;
    }
    // Output stays tied to the engine's file; the copy is only a copy.
    if (textMode) {
        m_fileName = answer;
        setWindowTitle(FileNamePartOf(answer));
        m_rtxText->document()->setModified(false);
    }
    return true;
}

void frmTextFileViewer::closeViewer()
{
    if (!m_fileName.isEmpty()) {
        const QString copy = m_fileName + QStringLiteral(".tmp");
        WritePlainTextFile(copy, text(), m_encoding);
        if (!SameFileContents(Std(copy), Std(m_fileName), false, m_services.ui) &&
            ShowMessage(m_services.ui,
                        tr("Changes to the file ") + m_fileName +
                            tr(" haven't been saved. Would you like to save it before closing?"),
                        tr("File Not Saved"), PromptIcon::Question,
                        PromptButtons::YesNo) == PromptAnswer::Yes) {
            saveAs();
        }
        DeleteFileIfExists(Std(copy), m_services.ui);
    } else if (ShowMessage(m_services.ui,
                           tr("The new syntax file hasn't been saved yet. Would you like to save "
                              "it before closing?"),
                           tr("File Not Saved"), PromptIcon::Question,
                           PromptButtons::YesNo) == PromptAnswer::Yes) {
        save();
    }
    m_questionsAsked = true;
    closeWindow();
}

void frmTextFileViewer::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void frmTextFileViewer::closeEvent(QCloseEvent* event)
{
    // The close box (or the frame closing) skips the Close command's
    // questions, but edits typed into the text are never dropped unasked.
    if (!m_questionsAsked && m_mode == Mode::Text && m_rtxText->document()->isModified()) {
        const QString name = m_fileName.isEmpty() ? windowTitle() : m_fileName;
        const PromptAnswer answer =
            ShowMessage(m_services.ui,
                        tr("Changes to the file ") + name +
                            tr(" haven't been saved. Would you like to save it before closing?"),
                        tr("File Not Saved"), PromptIcon::Question, PromptButtons::YesNoCancel);
        if (answer == PromptAnswer::Cancel || (answer == PromptAnswer::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void frmTextFileViewer::print()
{
    PrintTextFile(m_services.printers, m_services.ui, text(), windowTitle(), m_rtxText->font());
}

void frmTextFileViewer::printSetup()
{
    PrinterSetup(m_services, this);
}

void frmTextFileViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int buttonWidth = TwipsToPixelsX(kButtonWidthTwips);
    const int buttonHeight =
        std::max(TwipsToPixelsY(kButtonHeightTwips), m_cmdSave->sizeHint().height());
    const int left = TwipsToPixelsX(kMarginTwips);
    const int top = TwipsToPixelsY(kMarginTwips);
    const int gap = TwipsToPixelsY(kGapTwips);

    const int buttonTop = height() - gap - buttonHeight;
    m_cmdSave->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
    m_cmdClose->setGeometry(left + buttonWidth + left, buttonTop, buttonWidth, buttonHeight);

    const int textHeight = buttonTop - gap - top;
    const int textWidth = std::max(0, width() - 2 * left);
    m_rtxText->setGeometry(
        left, top, textWidth,
        textHeight >= TwipsToPixelsY(kSmallestTextHeightTwips) ? textHeight : m_rtxText->height());
}

frmTextFileViewer* frmTextFileViewer::openTextFile(WorkbenchServices& services, QWidget* owner)
{
    const QString path = ShowOpenDialog(
        services.fileDialogs, tr("Text Files"), QStringLiteral("*"), QString(),
        QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"), kDialogPlaceNone, owner);
    if (path.trimmed().isEmpty() || !FileExists(Std(path.trimmed()), services.ui)) {
        return nullptr;
    }
    auto* viewer = new frmTextFileViewer(services);
    viewer->setFileName(path.trimmed());
    viewer->setTextMode();
    if (frmBrevol* frame = frmBrevol::instance()) {
        frame->addChild(viewer);
    } else {
        viewer->show();
    }
    return viewer;
}

frmTextFileViewer* OpenInViewer(WorkbenchServices& services, const QString& path)
{
    if (!FileExists(Std(path), services.ui)) {
        return nullptr;
    }
    auto* viewer = new frmTextFileViewer(services);
    viewer->setFileName(path);
    if (frmBrevol* frame = frmBrevol::instance()) {
        frame->addChild(viewer);
    } else {
        viewer->show();
    }
    return viewer;
}

} // namespace brevol
