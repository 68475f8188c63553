#include "windows/common/InstanceSlot.h"

#include <QDir>

namespace brevol {

namespace {

// More workbenches than this at once share the last number.
constexpr int kSlots = 32;

} // namespace

InstanceSlot::InstanceSlot(const QString& folder)
{
    QDir().mkpath(folder);
    for (int number = 0; number < kSlots; ++number) {
        auto lock = std::make_unique<QLockFile>(
            QDir(folder).filePath(QStringLiteral("brevol-instance-%1.lock").arg(number)));
        lock->setStaleLockTime(0); // a lock is stale only when its process is gone
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_number = number;
            return;
        }
    }
    m_number = kSlots - 1;
}

InstanceSlot::~InstanceSlot() = default;

} // namespace brevol
