// Kernel calls: files by handle (regular files read, printer ports written), memory blocks. No
// window-system calls here, so the kernel tests link it alone.
// File handles are numbers of our own mapped to descriptors, counted up from 1 and never handed out
// twice, so a stale handle names no file. Memory blocks are anonymous mappings; a large read maps the
// file's pages into its block instead (pm_mapped.cpp).
#include "platform/pm_kernel.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <thread>
#include <iterator>
#include <map>
#include <unordered_map>

using namespace pm;

namespace {

constexpr ULONG file_existed = 1; // what DosOpen reports in *action after opening a file

// Open files by handle. One thread, no locking.
std::unordered_map<HFILE, OpenFile> open_files;
uint64_t next_file_handle = 1;

// Memory blocks: address -> length of the mapping, in address order so that a buffer can be found in
// its block.
std::map<char*, std::size_t> memory_blocks;

// Blocks of this size and more are aligned to it and asked for huge pages: a large file read into
// small pages pays one fault per 4 KiB.
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

// The descriptor of a regular file open for reading, -1 for any other handle.
int file_descriptor(HFILE file)
{
    auto it = open_files.find(file);
    return it == open_files.end() || it->second.printer ? -1 : it->second.fd;
}

// Opens without waiting (a FIFO would block until a writer came) and without making a terminal ours.
int open_regular_file(const char* name, APIRET& error)
{
    // A quick look first, so that a device is not even opened.
    struct stat st;
    if (stat(name, &st) != 0) {
        error = kernel_error(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return -1;
    }
    int fd;
    do
        fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = kernel_error(errno);
        return -1;
    }
    // The name may have been replaced since the look; what counts is what was opened.
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        error = ERROR_ACCESS_DENIED;
        return -1;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

void* map_block(std::size_t length)
{
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

// A huge block is mapped with room to spare and trimmed to start on a huge-page boundary and end on
// one, so that every part of it can be a huge page.
void* map_huge_block(std::size_t length)
{
    void* raw = map_block(length + huge_page_bytes);
    if (raw == nullptr)
        return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
    uintptr_t raw_end = start + length + huge_page_bytes;
    uintptr_t aligned_end = aligned + length;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (raw_end > aligned_end)
        munmap(reinterpret_cast<void*>(aligned_end), raw_end - aligned_end);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

// ---- reading ------------------------------------------------------------------------------------

constexpr ULONG READ_FAILED = 0xFFFFFFFFu;
// A read this large is shared out among up to four threads: the copy into fresh memory and its page
// faults cost more than the reading, and each thread takes those of its own piece.
constexpr ULONG parallel_read_bytes = 32u << 20;
constexpr unsigned max_read_threads = 4;
constexpr std::size_t read_piece_alignment = 2u << 20;

// Reads [offset, offset + length) of the file into out; gives the bytes read (fewer at the end of the
// file) or READ_FAILED.
ULONG read_piece(int fd, char* out, ULONG length, off_t offset)
{
    ULONG done = 0;
    while (done < length) {
        ssize_t n = pread(fd, out + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return READ_FAILED;
        if (n == 0)
            break;
        done += static_cast<ULONG>(n);
    }
    return done;
}

// The whole read in one piece per thread for a large read, in one piece otherwise. Each helper writes
// only its own piece of the block and its own count, and all are joined before the counts are read.
// The bytes read count only as far as they are contiguous from the start: a file that shrank
// meanwhile gives what its first pieces held.
ULONG read_in_pieces(int fd, char* out, ULONG length, off_t offset)
{
    const unsigned pieces = length >= parallel_read_bytes
                                ? std::clamp(std::thread::hardware_concurrency(), 1u, max_read_threads)
                                : 1u;
    const std::size_t piece = (length / pieces + read_piece_alignment - 1) & ~(read_piece_alignment - 1);
    ULONG got[max_read_threads] = {};
    std::thread helpers[max_read_threads];
    for (unsigned i = 1; i < pieces && i * piece < length; ++i) {
        const std::size_t start = i * piece;
        const ULONG size = static_cast<ULONG>(std::min<std::size_t>(piece, length - start));
        const auto read_own_piece = [&got, i, fd, out, start, size, offset] {
            got[i] = read_piece(fd, out + start, size, offset + static_cast<off_t>(start));
        };
        try {
            helpers[i] = std::thread(read_own_piece);
        } catch (...) {
            read_own_piece();
        }
    }
    got[0] = read_piece(fd, out, static_cast<ULONG>(std::min<std::size_t>(piece, length)), offset);
    for (std::thread& helper : helpers) {
        if (helper.joinable())
            helper.join();
    }
    ULONG total = 0;
    for (unsigned i = 0; i < pieces && static_cast<std::size_t>(i) * piece < length; ++i) {
        if (got[i] == READ_FAILED)
            return READ_FAILED;
        total += got[i];
        if (got[i] < std::min<std::size_t>(piece, length - i * piece))
            break;
    }
    return total;
}

// A large read into one of our blocks maps the file's whole pages there instead of copying them.
ULONG map_into_block(int fd, char* buffer, ULONG length, off_t offset)
{
    auto after = memory_blocks.upper_bound(buffer);
    if (after == memory_blocks.begin())
        return 0;
    const auto& [block, blockLength] = *std::prev(after);
    if (buffer + length > block + blockLength)
        return 0;
    return static_cast<ULONG>(map_file_pages(fd, buffer, length, offset));
}

APIRET close_open_file(OpenFile& opened)
{
    if (opened.printer)
        return close_printer_port(opened);
    // Not retried on EINTR: on Linux the descriptor is gone either way.
    close(opened.fd);
    return NO_ERROR;
}

} // namespace

namespace pm {

APIRET kernel_error(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
    }
}

} // namespace pm

// Files open for reading only; the one thing the program writes is a printer port.
APIRET DosOpen(const char* name, HFILE* file, ULONG* action, ULONG, ULONG, ULONG openFlags, ULONG openMode,
               void*)
{
    if (name == nullptr || file == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (next_file_handle > UINT32_MAX)
        return ERROR_ACCESS_DENIED;
    OpenFile opened;
    if ((openMode & 0x7) != OPEN_ACCESS_READONLY) {
        const int port = printer_port_number(name);
        if (port == 0)
            return ERROR_ACCESS_DENIED;
        const APIRET error = open_printer_port(port, openFlags, opened);
        if (error != NO_ERROR)
            return error;
    } else {
        APIRET error = NO_ERROR;
        opened.fd = open_regular_file(name, error);
        if (opened.fd < 0)
            return error;
    }
    HFILE handle = static_cast<HFILE>(next_file_handle++);
    try {
        open_files.emplace(handle, opened);
    } catch (...) {
        close_open_file(opened);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *file = handle;
    if (action != nullptr)
        *action = file_existed;
    return NO_ERROR;
}

APIRET DosWrite(HFILE file, const void* buffer, ULONG length, ULONG* actual)
{
    auto it = open_files.find(file);
    if (it == open_files.end())
        return ERROR_INVALID_HANDLE;
    if (actual == nullptr || (buffer == nullptr && length > 0))
        return ERROR_INVALID_PARAMETER;
    *actual = 0;
    if (!it->second.printer)
        return ERROR_ACCESS_DENIED;
    return write_printer_port(it->second, static_cast<const char*>(buffer), length, actual);
}

APIRET DosRead(HFILE file, void* buffer, ULONG length, ULONG* actual)
{
    int fd = file_descriptor(file);
    if (fd < 0)
        return ERROR_INVALID_HANDLE;
    if (actual == nullptr || (buffer == nullptr && length > 0))
        return ERROR_INVALID_PARAMETER;
    *actual = 0;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset < 0)
        return ERROR_READ_FAULT;
    char* out = static_cast<char*>(buffer);
    const ULONG mapped = map_into_block(fd, out, length, offset);
    const ULONG rest = read_in_pieces(fd, out + mapped, length - mapped, offset + mapped);
    if (rest == READ_FAILED)
        return ERROR_READ_FAULT;
    *actual = mapped + rest;
    lseek(fd, offset + static_cast<off_t>(*actual), SEEK_SET);
    return NO_ERROR;
}

APIRET DosQueryFileInfo(HFILE file, ULONG level, FILESTATUS3* info, ULONG infoSize)
{
    int fd = file_descriptor(file);
    if (fd < 0)
        return ERROR_INVALID_HANDLE;
    if (level != FIL_STANDARD || info == nullptr || infoSize < sizeof(FILESTATUS3))
        return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (fstat(fd, &st) != 0)
        return ERROR_ACCESS_DENIED;
    // The size field is 32 bits: a cut size would read part of the file as if it were all of it.
    if (static_cast<uint64_t>(st.st_size) > UINT32_MAX)
        return ERROR_FILE_TOO_LARGE;
    uint64_t allocated = static_cast<uint64_t>(st.st_blocks) * 512;
    info->cbFile = static_cast<ULONG>(st.st_size);
    info->cbFileAlloc = allocated > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(allocated);
    info->attrFile = (st.st_mode & S_IWUSR) ? FILE_NORMAL : FILE_READONLY;
    return NO_ERROR;
}

APIRET DosClose(HFILE file)
{
    auto it = open_files.find(file);
    if (it == open_files.end())
        return ERROR_INVALID_HANDLE;
    OpenFile opened = it->second;
    open_files.erase(it);
    return close_open_file(opened);
}

// Always committed, readable and writable, whatever the flags: that is all the program asks for.
APIRET DosAllocMem(void** block, ULONG size, ULONG)
{
    if (block == nullptr)
        return ERROR_INVALID_PARAMETER;
    *block = nullptr;
    if (size == 0)
        return ERROR_INVALID_PARAMETER;
    std::size_t length = size;
    void* p;
    if (length >= huge_page_bytes) {
        length = (length + huge_page_bytes - 1) & ~(huge_page_bytes - 1);
        p = map_huge_block(length);
    } else
        p = map_block(length);
    if (p == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    try {
        memory_blocks.emplace(static_cast<char*>(p), length);
    } catch (...) {
        munmap(p, length);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    present_ahead(p, length);
    *block = p;
    return NO_ERROR;
}

APIRET DosFreeMem(void* block)
{
    auto it = memory_blocks.find(static_cast<char*>(block));
    if (it == memory_blocks.end())
        return ERROR_INVALID_PARAMETER;
    forget_mapped_pages(it->first, it->second);
    munmap(it->first, it->second);
    memory_blocks.erase(it);
    return NO_ERROR;
}
