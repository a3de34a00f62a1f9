// Running a programme: found along PATH, started without a shell, waited for.
// The argument text is cut at blanks into arguments that reach the programme exactly as typed, so a
// text such as "; rm -rf x" is three arguments and never a command.
#include "platform/pm_kernel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pm {

namespace {

constexpr std::size_t path_limit = 4096; // the platform's limit on a path, zero included

bool is_executable(const std::string& path)
{
    struct stat st;
    return path.size() < path_limit && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string find_executable(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return is_executable(name) ? name : std::string();
    const char* list = std::getenv("PATH");
    if (list == nullptr)
        return {};
    // An empty entry adds nothing: the current directory is searched only when PATH names it.
    for (const char* entry = list; *entry != '\0';) {
        const std::size_t length = std::strcspn(entry, ":");
        if (length > 0) {
            std::string path(entry, length);
            if (path.back() != '/')
                path += '/';
            path += name;
            if (is_executable(path))
                return path;
        }
        entry += length;
        if (*entry != '\0')
            ++entry;
    }
    return {};
}

int spawn(const char* path, char* const argv[], char* const envp[], int input, bool quiet, pid_t& child)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    int result = 0;
    if (input >= 0)
        result = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (result == 0 && quiet)
        result = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Whatever this process blocks or ignores (a write to a closed pipe, say) is not the child's
    // business.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    if (result == 0)
        result = posix_spawnattr_setsigmask(&attributes, &none);
    if (result == 0)
        result = posix_spawnattr_setsigdefault(&attributes, &all);
    if (result == 0)
        result = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (result == 0)
        result = posix_spawn(&child, path, &actions, &attributes, argv, envp ? envp : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace pm

using namespace pm;

namespace {

// "NAME.EXE" along PATH, then "NAME".
std::string programme_path(const std::string& programme)
{
    std::string found = find_executable(programme);
    const std::size_t stem = programme.size() >= 4 ? programme.size() - 4 : 0;
    if (found.empty() && stem > 0 && strcasecmp(programme.c_str() + stem, ".EXE") == 0)
        found = find_executable(programme.substr(0, stem));
    return found;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The programme's own name (the first string of the block, else the name it was asked for by) and
// the words of the argument text (the second string).
std::vector<std::string> argument_words(const char* arguments, const char* programme)
{
    std::vector<std::string> words;
    const char* own = arguments != nullptr && arguments[0] != '\0' ? arguments : programme;
    words.emplace_back(own);
    if (arguments == nullptr)
        return words;
    for (const char* p = arguments + std::strlen(arguments) + 1; *p != '\0';) {
        while (is_blank(*p))
            ++p;
        const char* start = p;
        while (*p != '\0' && !is_blank(*p))
            ++p;
        if (p > start)
            words.emplace_back(start, p);
    }
    return words;
}

// The variables of a block "NAME=value\0...\0\0".
std::vector<std::string> environment_entries(const char* environment)
{
    std::vector<std::string> entries;
    for (const char* p = environment; *p != '\0'; p += std::strlen(p) + 1)
        entries.emplace_back(p);
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void name_what_failed(char* objectName, LONG objectNameLength, const char* name)
{
    if (objectName == nullptr || objectNameLength <= 0)
        return;
    const std::size_t room = static_cast<std::size_t>(objectNameLength) - 1;
    const std::size_t length = std::min(std::strlen(name), room);
    std::memcpy(objectName, name, length);
    objectName[length] = '\0';
}

APIRET start_error(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

bool is_fault(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
}

} // namespace

// Only a synchronous run: the caller waits, and so does every window of the program.
APIRET DosExecPgm(char* objectName, LONG objectNameLength, ULONG flags, const char* arguments,
                  const char* environment, RESULTCODES* result, const char* programme)
{
    if (programme == nullptr || result == nullptr || flags != EXEC_SYNC)
        return ERROR_INVALID_PARAMETER;
    const std::string path = programme_path(programme);
    if (path.empty()) {
        name_what_failed(objectName, objectNameLength, programme);
        return ERROR_FILE_NOT_FOUND;
    }
    std::vector<std::string> words = argument_words(arguments, programme);
    std::vector<char*> argv = pointers_to(words);
    std::vector<std::string> variables;
    if (environment != nullptr)
        variables = environment_entries(environment);
    std::vector<char*> envp = pointers_to(variables);

    pid_t child = 0;
    const int started =
        spawn(path.c_str(), argv.data(), environment ? envp.data() : nullptr, -1, false, child);
    if (started != 0) {
        name_what_failed(objectName, objectNameLength, path.c_str());
        return start_error(started);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return ERROR_WAIT_NO_CHILDREN; // the child was taken by someone else: no result to give
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        result->codeTerminate = is_fault(signal) ? TC_TRAP : TC_KILLPROCESS;
        result->codeResult = static_cast<ULONG>(signal);
    } else {
        result->codeTerminate = TC_EXIT;
        result->codeResult = static_cast<ULONG>(WEXITSTATUS(status));
    }
    return NO_ERROR;
}
