#pragma once

#include <QMainWindow>
#include <QUrl>

class QAction;

namespace brevol {

class Desktop;
class HelpBrowser;

// The program's help: the HTML pages of the help folder in one reusable
// window with back, forward and contents navigation.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The help window, created on first use and brought to the front. It
    // belongs to `owner`'s window, or to the modal dialog that is open, so
    // that it stays usable while that dialog waits. Web and mail links go to
    // `desktop`.
    static HelpWindow* Open(Desktop& desktop, QWidget* owner);
    // The help window while it exists, else nullptr.
    static HelpWindow* Current();

    void showContents();
    void showTopic(int topic);

    // The page shown (a missing page too, which shows a note in its place).
    QUrl page() const;
    HelpBrowser* browser() const { return m_browser; }

private:
    HelpWindow(Desktop& desktop, QWidget* parent);

    void showPage(const QUrl& page);
    void placeOver(QWidget* owner);

    HelpBrowser* m_browser;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_contents;
};

} // namespace brevol
