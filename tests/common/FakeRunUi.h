#pragma once

#include "project/RunUi.h"

#include <string>
#include <vector>

namespace brevol::test {

// The windows of a run in a test: it records what the run asked of them, in
// order, and keeps the stop request of the wait window while it shows, so a
// test can stop the engine as a user closing the wait window would.
class FakeRunUi : public RunUi
{
public:
    void closeViewers(const std::string& path) override { events.push_back("close " + path); }
    void openInViewer(const std::string& path) override { events.push_back("open " + path); }
    void showWaitWindow(StopRequest& request) override
    {
        events.push_back("wait shown");
        stop = &request;
    }
    void closeWaitWindow() override
    {
        events.push_back("wait closed");
        stop = nullptr;
    }

    std::vector<std::string> events;
    StopRequest* stop = nullptr;
};

} // namespace brevol::test
