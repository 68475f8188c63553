/*
 * Keeps a single help window, reached through Open and tracked by the guarded pointer g_window.
 * Open parents it to the active modal dialog or the owner's top-level window, places it, shows it
 * and brings it forward. showContents and showTopic resolve a page in the help folder and load it
 * into the HelpBrowser through showPage. Move and resize events record the normal-state rectangle
 * in twips, and hideEvent saves it with the maximized state under the "HelpWindow" section, which
 * restorePlace reads when the window is next created.
 */
#include "windows/help/HelpWindow.h"

#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/help/HelpBrowser.h"
#include "windows/help/HelpTopics.h"
#include "windows/rules/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace brevol {

namespace {

// A QPointer, so it reads as null after the window deletes itself on close, and the next Open then
// builds a new window.
QPointer<HelpWindow> g_window;

// Where the help window was last, from one opening to the next.
constexpr char kSettingsSection[] = "HelpWindow";

// F1 in the help window explains the help window.
constexpr int kHelpWindowTopic = 4100;

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

// A modal dialog blocks every window that is not its own, so the help it
// asks for must belong to it.
QWidget* HelpOwner(QWidget* owner)
{
    // Without this, the help window would be parented elsewhere and blocked by the modal dialog
    // that asked for it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    // The window is parented to the owner's top-level window rather than the widget itself. With
    // no owner it has no parent.
    return owner ? owner->window() : nullptr;
}

} // namespace

HelpWindow::HelpWindow(WorkbenchServices& services, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_program(services.program),
      m_browser(new HelpBrowser(services, this)),
      m_back(new QAction(ThemeIcon("go-previous", QStyle::SP_ArrowBack), tr("&Back"), this)),
      m_forward(new QAction(ThemeIcon("go-next", QStyle::SP_ArrowForward), tr("&Forward"), this)),
      m_contents(new QAction(ThemeIcon("go-home", QStyle::SP_DirHomeIcon), tr("&Contents"), this))
{
    // Closing deletes the window; hideEvent saves its place before that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Brevol Help"));
    setObjectName(QStringLiteral("helpWindow"));
    SetHelpTopic(this, kHelpWindowTopic);

    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_contents->setObjectName(QStringLiteral("cmdContents"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    m_contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // These stay disabled until the browser emits backwardAvailable or forwardAvailable, which the
    // connections below pass to setEnabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* close = new QAction(tr("Close"), this);
    // Added to the window itself, so Escape and the platform's Close key work anywhere in it
    // without a visible menu entry.
    close->setShortcuts({QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)});
    addAction(close);

    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(m_back);
    bar->addAction(m_forward);
    bar->addSeparator();
    bar->addAction(m_contents);

    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDocumentMargin(12);
    setCentralWidget(m_browser);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QAction::triggered, this, &HelpWindow::showContents);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
}

HelpWindow* HelpWindow::Open(WorkbenchServices& services, QWidget* owner)
{
    QWidget* parent = HelpOwner(owner);
    if (!g_window) {
        g_window = new HelpWindow(services, parent);
        // Only a newly created window looks up its stored place; a reused one stays where it is.
        g_window->restorePlace(parent);
    } else if (g_window->parentWidget() != parent) {
        // Reparenting hides a window and forgets its place; keep both.
        const QRect where = g_window->geometry();
        // Passing the current flags keeps it a separate top-level window under the new parent.
        g_window->setParent(parent, g_window->windowFlags());
        g_window->setGeometry(where);
    }
    g_window->show();
    if (g_window->isMinimized()) {
        // show() alone leaves a minimized window minimized.
        g_window->showNormal();
    }
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

HelpWindow* HelpWindow::Current()
{
    return g_window;
}

void HelpWindow::showContents()
{
    showPage(QUrl::fromLocalFile(HelpContentsPath(m_program)));
}

void HelpWindow::showTopic(int topic)
{
    const QString contents = HelpContentsPath(m_program);
    // Topic pages are looked up in the contents page's folder. Example: contents at
    // /x/help/index.html and topic 4700 give /x/help/about-box.html.
    showPage(QUrl::fromLocalFile(QFileInfo(contents).absolutePath() + QLatin1Char('/') +
                                 HelpTopicPage(topic)));
}

QUrl HelpWindow::page() const
{
    return m_browser->source();
}

void HelpWindow::showPage(const QUrl& page)
{
    // The note on a missing page links to the contents page of the moment.
    m_browser->setContentsPage(QUrl::fromLocalFile(HelpContentsPath(m_program)));
    // The page is loaded as an HTML resource, so a missing file goes through
    // HelpBrowser::loadResource and shows its note.
    m_browser->setSource(page, QTextDocument::HtmlResource);
}

void HelpWindow::restorePlace(QWidget* owner)
{
    const RestoredWindow restored = RestoreFormPosition(this, kSettingsSection);
    // On a first opening there is no stored place, so the window is centred over the owner. A
    // stored maximized state is set again.
    if (!restored.stored) {
        placeOver(owner);
    } else if (restored.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

bool HelpWindow::inNormalState() const
{
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void HelpWindow::storePlace()
{
    // While the window is maximized or minimized, the rectangle kept from its last normal state is
    // saved instead, with the Maximized flag when maximized.
    if (inNormalState()) {
        m_normalRect = FormRectTwips(this);
    }
    SaveWindowPosition(kSettingsSection, m_normalRect,
                       isMaximized() ? WindowState::Maximized : WindowState::Normal);
}

void HelpWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Moves and resizes while maximized, minimized or full screen are ignored, so m_normalRect
    // keeps the place to return to.
    if (inNormalState()) {
        m_normalRect = FormRectTwips(this);
    }
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (inNormalState()) {
        m_normalRect = FormRectTwips(this);
    }
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // The place is saved on every hide, closing included, so it carries over to the next opening
    // and the next run.
    storePlace();
    QMainWindow::hideEvent(event);
}

void HelpWindow::placeOver(QWidget* owner)
{
    // With no owner the primary screen is used, and a 1024×768 area is used when there is no
    // screen at all.
    const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The size is at most 820 by 640 and never more than nine tenths of the area. A 1920×1040 area
    // gives 820×640; an 800×600 one gives 720×540.
    const QSize size(qMin(820, available.width() * 9 / 10), qMin(640, available.height() * 9 / 10));
    QRect where(QPoint(), size);
    where.moveCenter(owner ? owner->frameGeometry().center() : available.center());
    where.moveLeft(qBound(available.left(), where.left(), available.right() - size.width()));
    where.moveTop(qBound(available.top(), where.top(), available.bottom() - size.height()));
    setGeometry(where);
}

} // namespace brevol
