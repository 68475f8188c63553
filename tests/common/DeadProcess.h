#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevol::test {

// The id of a process that has ended: a child that exits at once, reaped.
// What a writer killed halfway leaves in the names of its temporary files.
inline pid_t DeadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace brevol::test
