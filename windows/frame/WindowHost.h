#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QMenu;

namespace brevol {

// What a child window needs of the window that hosts it: somewhere to show
// itself and the windows it opens, the windows already there, an owner for
// its dialogs, and the commands every child's menu bar shares. The main
// frame is the host of the running workbench; the windows get it by
// reference when they are made.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    // Hosts `child` (an MdiChild) in a sub-window and shows it; returns the
    // sub-window.
    virtual QWidget* addChild(QWidget* child) = 0;
    // The hosted windows, in the order they were opened.
    virtual QList<QWidget*> childWindows() const = 0;
    // What dialogs and the wait window are centred over.
    virtual QWidget* ownerWidget() = 0;

    // Commands that several windows' menus share; one action each.
    virtual QAction* exitAction() const = 0;
    virtual QAction* newProjectAction() const = 0;
    virtual QAction* openTextFileAction() const = 0;
    virtual QAction* openAction() const = 0;
    // The Help menu every child shows.
    virtual QMenu* helpMenu() const = 0;
    // A "&Window" menu listing the open child windows, for a child's menu bar.
    virtual QMenu* createWindowMenu(QWidget* parent) = 0;
    // F1 help for a child's own menus.
    virtual void watchMenuForHelp(QMenu* menu) = 0;
};

// The hosted windows of one kind, in the order they were opened.
template <typename Window> QList<Window*> ChildWindows(const WindowHost& host)
{
    QList<Window*> windows;
    for (QWidget* child : host.childWindows()) {
        if (auto* window = qobject_cast<Window*>(child)) {
            windows << window;
        }
    }
    return windows;
}

} // namespace brevol
