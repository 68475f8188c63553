#pragma once

namespace brevol {

// Shows the busy pointer for its lifetime. Guards nest: the normal pointer
// returns when the outermost one ends.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace brevol
