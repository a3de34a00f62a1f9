// Kernel calls: files by handle (regular files read, printer ports written), memory blocks, the beep.
// File handles are numbers of our own mapped to descriptors, counted up from 1 and never handed out
// twice, so a stale handle names no file. Memory blocks are anonymous mappings.
#include "platform/pm_kernel.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

// The desktop's bell; the window part of the layer provides it.
void pm_bell();

using namespace pm;

namespace {

constexpr ULONG file_existed = 1; // what DosOpen reports in *action after opening a file

// Open files by handle. One thread, no locking.
std::unordered_map<HFILE, OpenFile> open_files;
uint64_t next_file_handle = 1;

// Memory blocks: address -> length of the mapping.
std::unordered_map<void*, std::size_t> memory_blocks;

// Blocks of this size and more are aligned to it and asked for huge pages: a large file read into
// small pages pays one fault per 4 KiB.
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

// ---- making large blocks present ahead of the program ------------------------------------------

// Filling fresh memory costs more in page faults than in the writing. For a large block a helper
// thread makes the memory present a few steps in front of the part the program has written, so the
// program does not wait for the faults and memory it never reaches is not taken. The block comes
// zero-filled; a non-zero word where a step begins tells that the program has got there.
constexpr std::size_t prefault_min_bytes = std::size_t(32) << 20;
constexpr std::size_t prefault_step = std::size_t(8) << 20;
constexpr std::size_t prefault_steps_ahead = 2;
constexpr int prefault_patience = 2000; // waits of 50 us without progress: the program is done with it
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct Prefault {
    std::atomic<bool> stop{false};
    std::thread thread;
};

bool written_at(const char* p, std::size_t room)
{
    for (std::size_t i = 0; i + 8 <= std::min<std::size_t>(room, 32); i += 8)
        if (__atomic_load_n(reinterpret_cast<const uint64_t*>(p + i), __ATOMIC_RELAXED) != 0)
            return true;
    return false;
}

void prefault_ahead(char* block, std::size_t length, std::atomic<bool>* stop)
{
    const std::size_t lead = prefault_steps_ahead * prefault_step;
    std::size_t present = 0;
    int waited = 0;
    while (present < length && !stop->load(std::memory_order_relaxed)) {
        if (present >= lead && !written_at(block + present - lead, length - (present - lead))) {
            if (++waited > prefault_patience)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            continue;
        }
        waited = 0;
        if (madvise(block + present, std::min(prefault_step, length - present), MADV_POPULATE_WRITE) != 0)
            return; // a kernel without it, or no memory: the program takes its own faults
        present += prefault_step;
    }
}

// Helpers by block; joined before their block goes, and at the end of the program.
struct Prefaults {
    std::unordered_map<void*, std::unique_ptr<Prefault>> running;

    void start(void* block, std::size_t length)
    {
        auto helper = std::make_unique<Prefault>();
        try {
            helper->thread = std::thread(prefault_ahead, static_cast<char*>(block), length, &helper->stop);
            running.emplace(block, std::move(helper));
        } catch (...) {
            if (helper->thread.joinable()) {
                helper->stop = true;
                helper->thread.join();
            }
        }
    }
    void finish(void* block)
    {
        auto it = running.find(block);
        if (it == running.end())
            return;
        it->second->stop = true;
        it->second->thread.join();
        running.erase(it);
    }
    ~Prefaults()
    {
        for (auto& [block, helper] : running) {
            helper->stop = true;
            helper->thread.join();
        }
    }
};
Prefaults prefaults;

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
// A read this large is shared out among the cores: filling fresh memory costs more in page faults than
// the copy itself, and the faults of different pages are taken in parallel.
constexpr ULONG parallel_read_bytes = 32u << 20;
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

// The whole read in one piece per core for a large read, in one piece otherwise. The bytes read count
// only as far as they are contiguous from the start: a file that shrank meanwhile gives what its first
// pieces held.
ULONG read_in_pieces(int fd, char* out, ULONG length, off_t offset)
{
    unsigned cores =
        length >= parallel_read_bytes ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) : 1u;
    std::size_t piece = (length / cores + read_piece_alignment - 1) & ~(read_piece_alignment - 1);
    std::vector<ULONG> got(cores, 0);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < cores && i * piece < length; ++i) {
        std::size_t start = i * piece;
        ULONG size = static_cast<ULONG>(std::min<std::size_t>(piece, length - start));
        try {
            helpers.emplace_back([&got, i, fd, out, start, size, offset] {
                got[i] = read_piece(fd, out + start, size, offset + static_cast<off_t>(start));
            });
        } catch (...) {
            got[i] = read_piece(fd, out + start, size, offset + static_cast<off_t>(start));
        }
    }
    got[0] = read_piece(fd, out, static_cast<ULONG>(std::min<std::size_t>(piece, length)), offset);
    for (std::thread& t : helpers)
        t.join();
    ULONG total = 0;
    for (unsigned i = 0; i < cores && static_cast<std::size_t>(i) * piece < length; ++i) {
        if (got[i] == READ_FAILED)
            return READ_FAILED;
        total += got[i];
        if (got[i] < std::min<std::size_t>(piece, length - i * piece))
            break;
    }
    return total;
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
    // A block read into is filled by the read's own threads.
    prefaults.finish(buffer);
    off_t offset = lseek(fd, 0, SEEK_CUR);
    *actual = offset < 0 ? READ_FAILED : read_in_pieces(fd, static_cast<char*>(buffer), length, offset);
    if (*actual == READ_FAILED) {
        *actual = 0;
        return ERROR_READ_FAULT;
    }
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
        memory_blocks.emplace(p, length);
    } catch (...) {
        munmap(p, length);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (length >= prefault_min_bytes)
        prefaults.start(p, length);
    *block = p;
    return NO_ERROR;
}

APIRET DosFreeMem(void* block)
{
    auto it = memory_blocks.find(block);
    if (it == memory_blocks.end())
        return ERROR_INVALID_PARAMETER;
    prefaults.finish(block);
    munmap(it->first, it->second);
    memory_blocks.erase(it);
    return NO_ERROR;
}

APIRET DosBeep(ULONG, ULONG)
{
    pm_bell();
    return NO_ERROR;
}
