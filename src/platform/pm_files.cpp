// Drives and directories: the one drive C standing for the root, the process's current directory, and
// directory listings read one entry per call.
// A listing is one pass over the directory: the kind of an entry comes from the directory itself, and
// a name is looked at further only when the file system does not say (or it is a link), so a
// directory of a hundred thousand names costs one read of the directory and no call per name.
#include "platform/pm_kernel.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace pm {

// Written by PmFailDirectoryListing (tests); read by every directory search.
int directory_failure_after = -1;

} // namespace pm

using namespace pm;

namespace {

constexpr ULONG drive_c = 3;
constexpr std::size_t path_limit = 4096; // the platform's limit on a path, zero included
constexpr ULONG listed_kinds = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

struct Search {
    DIR* directory = nullptr;
    std::string pattern; // empty: every name
    ULONG attribute = 0;
    int returned = 0;
};

// Open searches by handle. HDIR_SYSTEM is one fixed handle; the others count up from 2 and are never
// handed out twice.
std::unordered_map<HDIR, Search> searches;
HDIR next_search = 2;

APIRET directory_error(int error)
{
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : kernel_error(error);
}

// What the attributes of an entry are; only a link or an entry of unknown kind is looked at by name.
ULONG attributes_of(DIR* directory, const dirent* entry)
{
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirfd(directory), entry->d_name, &st, 0) != 0)
            return FILE_SYSTEM;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
    }
    if (type == DT_DIR)
        return FILE_DIRECTORY;
    ULONG attributes = type == DT_REG ? 0 : FILE_SYSTEM;
    if (entry->d_name[0] == '.')
        attributes |= FILE_HIDDEN;
    return attributes;
}

// Each attribute of the entry must be allowed, and each one the search must have must be there.
bool wanted(ULONG attributes, ULONG attribute)
{
    const ULONG allowed = attribute & listed_kinds;
    const ULONG required = (attribute >> 8) & listed_kinds;
    return (attributes & ~allowed) == 0 && (attributes & required) == required;
}

bool matches(const std::string& pattern, const char* name)
{
    return pattern.empty() || fnmatch(pattern.c_str(), name, 0) == 0;
}

APIRET next_entry(Search& search, FILEFINDBUF3* found)
{
    for (;;) {
        if (directory_failure_after > 0 && search.returned >= directory_failure_after)
            return ERROR_READ_FAULT;
        errno = 0;
        const dirent* entry = readdir(search.directory);
        if (entry == nullptr)
            return errno == 0 ? ERROR_NO_MORE_FILES : ERROR_READ_FAULT;
        if (!matches(search.pattern, entry->d_name))
            continue;
        const ULONG attributes = attributes_of(search.directory, entry);
        if (!wanted(attributes, search.attribute))
            continue;
        // A name is at most 255 bytes on Linux, so it always fits.
        const std::size_t length = std::strlen(entry->d_name);
        found->oNextEntryOffset = 0;
        found->attrFile = attributes;
        found->cchName = static_cast<BYTE>(length);
        std::memcpy(found->achName, entry->d_name, length + 1);
        ++search.returned;
        return NO_ERROR;
    }
}

void close_search(HDIR handle)
{
    auto it = searches.find(handle);
    if (it == searches.end())
        return;
    closedir(it->second.directory);
    searches.erase(it);
}

} // namespace

// ---- drives and the current directory -----------------------------------------------------------

APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* driveMap)
{
    if (driveNumber == nullptr || driveMap == nullptr)
        return ERROR_INVALID_PARAMETER;
    *driveNumber = drive_c;
    *driveMap = 1u << (drive_c - 1);
    return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG driveNumber)
{
    return driveNumber == drive_c ? NO_ERROR : ERROR_INVALID_DRIVE;
}

APIRET DosQueryCurrentDir(ULONG driveNumber, char* path, ULONG* length)
{
    if (length == nullptr || (path == nullptr && *length > 0))
        return ERROR_INVALID_PARAMETER;
    if (driveNumber != 0 && driveNumber != drive_c)
        return ERROR_INVALID_DRIVE;
    char current[path_limit];
    if (getcwd(current, sizeof current) == nullptr)
        return errno == ERANGE ? ERROR_FILENAME_EXCED_RANGE : directory_error(errno);
    const char* shown = current[0] == '/' ? current + 1 : current;
    const std::size_t size = std::strlen(shown) + 1;
    if (size > *length) {
        *length = static_cast<ULONG>(size);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(path, shown, size);
    return NO_ERROR;
}

APIRET DosSetCurrentDir(const char* path)
{
    if (path == nullptr)
        return ERROR_INVALID_PARAMETER;
    return chdir(path) == 0 ? NO_ERROR : directory_error(errno);
}

// ---- directory listing ----------------------------------------------------------------------------

APIRET DosFindFirst(const char* pattern, HDIR* search, ULONG attribute, FILEFINDBUF3* found, ULONG foundSize,
                    ULONG* count, ULONG level)
{
    if (pattern == nullptr || search == nullptr || found == nullptr || count == nullptr || *count == 0 ||
        level != FIL_STANDARD)
        return ERROR_INVALID_PARAMETER;
    if (foundSize < sizeof(FILEFINDBUF3))
        return ERROR_BUFFER_OVERFLOW;
    HDIR handle = *search;
    if (handle != HDIR_CREATE && handle != HDIR_SYSTEM && searches.count(handle) == 0)
        return ERROR_INVALID_HANDLE;
    if (handle == HDIR_CREATE && next_search == HDIR_CREATE)
        return ERROR_NOT_ENOUGH_MEMORY; // every handle has been handed out once
    *count = 0;
    close_search(handle);

    // "dir/*.*" lists dir; a pattern of every name needs no comparison per name.
    const char* slash = std::strrchr(pattern, '/');
    std::string directory = slash == nullptr ? "." : slash == pattern ? "/" : std::string(pattern, slash);
    std::string names = slash == nullptr ? pattern : slash + 1;
    if (names == "*" || names == "*.*")
        names.clear();
    if (directory.size() >= path_limit)
        return ERROR_FILENAME_EXCED_RANGE;

    Search fresh;
    fresh.pattern = std::move(names);
    fresh.attribute = attribute;
    fresh.directory = directory_failure_after == 0 ? nullptr : opendir(directory.c_str());
    if (fresh.directory == nullptr)
        return directory_failure_after == 0 ? ERROR_ACCESS_DENIED : directory_error(errno);
    const APIRET first = next_entry(fresh, found);
    if (first != NO_ERROR) {
        closedir(fresh.directory);
        return first;
    }
    if (handle == HDIR_CREATE)
        handle = next_search++;
    try {
        searches.emplace(handle, std::move(fresh));
    } catch (...) {
        closedir(fresh.directory);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *search = handle;
    *count = 1;
    return NO_ERROR;
}

APIRET DosFindNext(HDIR search, FILEFINDBUF3* found, ULONG foundSize, ULONG* count)
{
    auto it = searches.find(search);
    if (it == searches.end())
        return ERROR_INVALID_HANDLE;
    if (found == nullptr || count == nullptr || *count == 0)
        return ERROR_INVALID_PARAMETER;
    if (foundSize < sizeof(FILEFINDBUF3))
        return ERROR_BUFFER_OVERFLOW;
    const APIRET result = next_entry(it->second, found);
    *count = result == NO_ERROR ? 1 : 0;
    return result;
}

APIRET DosFindClose(HDIR search)
{
    if (searches.count(search) == 0)
        return ERROR_INVALID_HANDLE;
    close_search(search);
    return NO_ERROR;
}
