#include "fileio/FileFaults.h"

namespace brevol {

FileFaults& NoFileFaults()
{
    // Stateless, so one instance serves every caller.
    static FileFaults none;
    return none;
}

} // namespace brevol
