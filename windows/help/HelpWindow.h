#pragma once

#include "support/ProgramFolder.h"
#include "windows/rules/WindowPlacement.h"

#include <QMainWindow>
#include <QUrl>

class QAction;

namespace brevol {

class HelpBrowser;
struct WorkbenchServices;

// The program's help: the HTML pages of the help folder in one reusable
// window with back, forward and contents navigation.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The help window, created on first use and brought to the front. It
    // belongs to `owner`'s window, or to the modal dialog that is open, so
    // that it stays usable while that dialog waits. Web and mail links open
    // through `services`.
    static HelpWindow* Open(WorkbenchServices& services, QWidget* owner);
    // The help window while it exists, else nullptr.
    static HelpWindow* Current();

    void showContents();
    void showTopic(int topic);

    // The page shown (a missing page too, which shows a note in its place).
    QUrl page() const;
    HelpBrowser* browser() const { return m_browser; }

protected:
    // Keeps its place and size for the next time it opens, in this run or
    // the next.
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpWindow(WorkbenchServices& services, QWidget* parent);

    void showPage(const QUrl& page);
    // Where it was last time, or over `owner` the first time.
    void restorePlace(QWidget* owner);
    void storePlace();
    void placeOver(QWidget* owner);
    bool inNormalState() const;

    const ProgramFolder& m_program;
    HelpBrowser* m_browser;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_contents;
    WindowRect m_normalRect; // twips, the last place in the normal state
};

} // namespace brevol
