#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace brevol {

// The number of this running workbench among those running now for the same
// user: the lowest number whose lock file in `folder` is free, held until
// the object goes. The first workbench is 0; a second one, started while the
// first runs, is 1, and so on. A lock left by a workbench that ended
// abnormally counts as free.
class InstanceSlot
{
public:
    explicit InstanceSlot(const QString& folder);
    ~InstanceSlot();
    InstanceSlot(const InstanceSlot&) = delete;
    InstanceSlot& operator=(const InstanceSlot&) = delete;

    int number() const { return m_number; }

private:
    std::unique_ptr<QLockFile> m_lock;
    int m_number = 0;
};

} // namespace brevol
