#pragma once

#include <QList>

class QMenu;

namespace brevol {

// A window that lives inside the main frame. While it is active, its menus
// take the place of the frame's own in the frame's menu bar.
//
// Closing is in two steps, so that Cancel anywhere keeps every window: the
// frame first asks each child readyToClose() and closes nothing until all
// have agreed; a child's closeEvent asks through mayClose(), which does not
// ask again once the close was agreed.
class MdiChild
{
public:
    virtual ~MdiChild() = default;
    virtual QList<QMenu*> childMenus() const = 0;

    // Asks what must be asked before the window may close (whether to save
    // its edits, say) and says whether it may; Cancel answers false. It may
    // be asked again later when another window cancelled the close.
    virtual bool readyToClose() { return true; }

    // The questions were asked and answered: the close that follows asks
    // nothing more.
    void agreeToClose() { m_closeAgreed = true; }

protected:
    // For the child's closeEvent: whether it may close now.
    bool mayClose() { return m_closeAgreed || readyToClose(); }

private:
    bool m_closeAgreed = false;
};

} // namespace brevol
