// Runs a piece of a test in a child process, so that a hang fails the test instead of stopping the
// whole run.
#pragma once

#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The exit code `work` returned in the child; -1 when it had not finished after `seconds` (the child
// is then killed), -2 when it died some other way.
inline int exit_code_in_child(const std::function<int()>& work, int seconds = 10)
{
    pid_t child = fork();
    if (child == 0)
        _exit(work());
    if (child < 0)
        return -2;
    const timespec pause{0, 10 * 1000 * 1000};
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}
