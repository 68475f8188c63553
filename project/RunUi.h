#pragma once

#include "support/Process.h"

#include <string>

namespace brevol {

// What a run needs of the windows: the viewers of its files and the wait
// window. The workbench's RunController implements it over real windows;
// brevol-batch and the tests have their own.
class RunUi
{
public:
    virtual ~RunUi() = default;

    // Closes every text viewer showing `path` (compared as SamePathText does).
    virtual void closeViewers(const std::string& path) = 0;

    // Opens an existing text file in a new viewer; a missing file opens
    // nothing and says nothing.
    virtual void openInViewer(const std::string& path) = 0;

    // Shows the wait window without blocking, until closeWaitWindow(). While
    // it shows, the user may ask to stop the engine; the window then requests
    // `stop`, which stays valid until the window is closed.
    virtual void showWaitWindow(StopRequest& stop) = 0;
    virtual void closeWaitWindow() = 0;
};

} // namespace brevol
