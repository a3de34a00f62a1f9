// Path search: a file looked for in the current directory and along a list of directories, as the
// include files of a document are found.
#include "platform/pm.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The platform's limit on a path, terminating zero included.
constexpr std::size_t NAME_LIMIT = 4096;

// Only regular files count: a directory or a device of the name does not hide a file further on.
bool is_file(const std::string& path)
{
    struct stat st;
    return path.size() < NAME_LIMIT && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joined(const std::string& directory, const char* name)
{
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + '/' + name;
}

APIRET give(const std::string& found, char* buffer, ULONG bufferSize)
{
    if (found.size() + 1 > bufferSize)
        return ERROR_BUFFER_OVERFLOW;
    std::memcpy(buffer, found.c_str(), found.size() + 1);
    return NO_ERROR;
}

// A file in the current directory is named by its full path; when the directory's own name cannot
// be had or the whole would pass the limit, the name as given still opens it.
APIRET give_from_current_directory(const char* name, char* buffer, ULONG bufferSize)
{
    char directory[NAME_LIMIT];
    if (getcwd(directory, sizeof directory) == nullptr)
        return give(name, buffer, bufferSize);
    const std::string full = joined(directory, name);
    return give(full.size() < NAME_LIMIT ? full : std::string(name), buffer, bufferSize);
}

} // namespace

APIRET DosSearchPath(ULONG control, const char* pathOrVariable, const char* name, char* buffer,
                     ULONG bufferSize)
{
    if (name == nullptr || buffer == nullptr || bufferSize == 0)
        return ERROR_INVALID_PARAMETER;
    if (name[0] == '\0')
        return ERROR_FILE_NOT_FOUND;
    if (strnlen(name, NAME_LIMIT) >= NAME_LIMIT)
        return ERROR_FILENAME_EXCED_RANGE;
    // A name from the root is one file wherever it is looked for.
    if (name[0] == '/')
        return is_file(name) ? give(name, buffer, bufferSize) : ERROR_FILE_NOT_FOUND;
    if ((control & SEARCH_CUR_DIRECTORY) && is_file(name))
        return give_from_current_directory(name, buffer, bufferSize);

    const char* list = pathOrVariable;
    if ((control & SEARCH_ENVIRONMENT) && pathOrVariable != nullptr)
        list = std::getenv(pathOrVariable);
    if (list == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // Directories are separated by colons; semicolons, as the variable is written elsewhere, too.
    // An empty entry adds nothing: the current directory is searched first or not at all.
    for (const char* entry = list; *entry != '\0';) {
        const std::size_t length = std::strcspn(entry, ":;");
        if (length > 0) {
            const std::string path = joined(std::string(entry, length), name);
            if (is_file(path))
                return give(path, buffer, bufferSize);
        }
        entry += length;
        if (*entry != '\0')
            ++entry;
    }
    return ERROR_FILE_NOT_FOUND;
}
