// Printer ports. A desktop without parallel ports prints through the spooler: LPTn goes to the path in
// ZORVA_LPTn when it is set, else to the device /dev/lp0..2 when there is one, else to `lp`.
// Nothing here may hold the window for good: every descriptor is non-blocking, and a port that takes
// no byte for a few seconds fails instead of waiting on. The bound is on progress, not on the whole
// print, so a slow printer that keeps taking bytes is never cut off.
#include "platform/pm_kernel.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pm {

// Written by PmSetPrinterPatience (tests); read by every port call.
int printer_patience_ms = default_printer_patience_ms;
// Written by PmSetPrinterDevices (tests); read by open_printer_port.
std::string printer_devices[3] = {"/dev/lp0", "/dev/lp1", "/dev/lp2"};

} // namespace pm

using namespace pm;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point patience_from_now()
{
    return Clock::now() + std::chrono::milliseconds(printer_patience_ms);
}

int milliseconds_until(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void pause_a_little()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

bool is_pipe(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A path the user named: a file is created or replaced as the open action says; a pipe with no reader
// is waited for until the patience runs out.
APIRET open_named_port(const char* path, ULONG openFlags, OpenFile& port)
{
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (openFlags & OPEN_ACTION_CREATE_IF_NEW)
        flags |= O_CREAT;
    if (openFlags & OPEN_ACTION_REPLACE_IF_EXISTS)
        flags |= O_TRUNC;
    const Clock::time_point deadline = patience_from_now();
    for (;;) {
        port.fd = open(path, flags, 0666);
        if (port.fd >= 0)
            return NO_ERROR;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != ENXIO)
            return kernel_error(error);
        if (!is_pipe(path) || Clock::now() >= deadline)
            return ERROR_NOT_READY;
        pause_a_little();
    }
}

// The default printer through `lp`, which reads what is printed from its standard input.
APIRET open_spooler(OpenFile& port)
{
    const std::string lp = find_executable("lp");
    if (lp.empty())
        return ERROR_FILE_NOT_FOUND;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return ERROR_NOT_ENOUGH_MEMORY;
    char name[] = "lp";
    char* argv[] = {name, nullptr};
    const int started = spawn(lp.c_str(), argv, nullptr, ends[0], true, port.spooler);
    close(ends[0]);
    if (started != 0) {
        close(ends[1]);
        port.spooler = 0;
        return ERROR_FILE_NOT_FOUND;
    }
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    port.fd = ends[1];
    return NO_ERROR;
}

// Waits for the spooler within the patience (at once when the port has failed), then ends it.
// True when it ended by itself and reported success.
bool spooler_succeeded(OpenFile& port)
{
    const Clock::time_point deadline = port.failed ? Clock::now() : patience_from_now();
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(port.spooler, &status, WNOHANG);
        if (ended == port.spooler)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            break;
        pause_a_little();
    }
    kill(port.spooler, SIGKILL);
    while (waitpid(port.spooler, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the program: it is held
// back for the write and taken off again when the write caused it.
class SigpipeHeld {
public:
    SigpipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld()
    {
        if (raised && !was_pending_) {
            const timespec none{0, 0};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    bool raised = false;

private:
    sigset_t pipe_, old_;
    bool was_pending_ = false;
};

} // namespace

namespace pm {

int printer_port_number(const char* name)
{
    if (name == nullptr || std::strlen(name) != 4 || strncasecmp(name, "LPT", 3) != 0)
        return 0;
    return name[3] >= '1' && name[3] <= '3' ? name[3] - '0' : 0;
}

APIRET open_printer_port(int number, ULONG openFlags, OpenFile& port)
{
    port.printer = true;
    char variable[] = "ZORVA_LPT1";
    variable[sizeof variable - 2] = static_cast<char>('0' + number);
    const char* named = std::getenv(variable);
    if (named != nullptr && named[0] != '\0')
        return open_named_port(named, openFlags, port);

    // A device node with no port behind it, or one this user may not write, is passed over: the
    // spooler may still reach a printer.
    const std::string& device = printer_devices[number - 1];
    struct stat st;
    if (!device.empty() && stat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        port.fd = open(device.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (port.fd >= 0)
            return NO_ERROR;
    }
    return open_spooler(port);
}

APIRET write_printer_port(OpenFile& port, const char* bytes, ULONG length, ULONG* actual)
{
    *actual = 0;
    if (port.failed)
        return ERROR_WRITE_FAULT;
    SigpipeHeld held;
    Clock::time_point deadline = patience_from_now();
    int refusals = 0; // writes refused in a row since the last progress
    while (*actual < length) {
        const ssize_t n = write(port.fd, bytes + *actual, length - *actual);
        if (n > 0) {
            *actual += static_cast<ULONG>(n);
            deadline = patience_from_now();
            refusals = 0;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
            // A device that says it is ready and then refuses again is given a pause, not a spin.
            if (refusals++ > 0)
                pause_a_little();
            pollfd ready{port.fd, POLLOUT, 0};
            poll(&ready, 1, milliseconds_until(deadline));
            continue;
        }
        held.raised = n < 0 && errno == EPIPE;
        port.failed = true;
        return ERROR_WRITE_FAULT;
    }
    return NO_ERROR;
}

APIRET close_printer_port(OpenFile& port)
{
    // Not retried on EINTR: on Linux the descriptor is gone either way.
    const bool closed = close(port.fd) == 0 || errno == EINTR;
    port.fd = -1;
    const bool printed = port.spooler == 0 || spooler_succeeded(port);
    port.spooler = 0;
    return closed && printed && !port.failed ? NO_ERROR : ERROR_WRITE_FAULT;
}

} // namespace pm
