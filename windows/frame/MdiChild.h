#pragma once

#include <QList>

class QMenu;

namespace brevol {

// A window that lives inside the main frame. While it is active, its menus
// take the place of the frame's own in the frame's menu bar.
class MdiChild
{
public:
    virtual ~MdiChild() = default;
    virtual QList<QMenu*> childMenus() const = 0;
};

} // namespace brevol
