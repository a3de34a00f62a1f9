// Large reads by mapping. A gigabyte copied into fresh memory costs the kernel a gigabyte of page
// clearing before the first screen can be drawn; mapping the file's pages copy-on-write into the
// reader's block costs neither. The block must still hold what the file held when it was read, not
// what another program makes of the file later: once the loop has nothing to do, a thread of our own
// copies the mapped pages, a step at a time, into fresh pages and moves those over them, and from then
// on the block is ours alone. (Copied pages of a private file mapping are not enough: the kernel takes
// them away too when the file is cut short.)
// Until a page is copied, a file cut short by another program would make reading that page a bus
// error: the handler below puts a page of zeros in its place, as if those bytes had never been read.
#include "platform/pm_kernel.h"
#include "platform/pm_support.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Smaller reads are copied at once: their clearing costs little.
constexpr std::size_t mapped_read_bytes = 32u << 20;
// The copying thread looks between steps whether the block it copies is being freed. A step is a
// huge page, so that the copy can be made of huge pages.
constexpr std::size_t copy_step_bytes = 2u << 20;
// Documents are few; a read beyond this many mapped ranges is copied at once.
constexpr int max_ranges = 64;

enum class RangeState { Free, Waiting, Copying, Copied };

// The mapped ranges. `start` and `end` are read by the bus-error handler without the lock: a range
// is published by storing `end` last and withdrawn by clearing `end` first. The rest is under `lock`.
struct MappedRange {
    std::atomic<uintptr_t> start{0};
    std::atomic<uintptr_t> end{0};
    RangeState state = RangeState::Free;
    std::size_t copied = 0; // bytes from the start made our own
    bool stop = false;      // its block is being freed: the copying thread leaves it
};
MappedRange ranges[max_ranges];

std::mutex lock;
// Signalled when the copying thread finishes a range or ends.
std::condition_variable copier_changed;
// Written under `lock` by start_page_copies and the copying thread itself.
bool copier_running = false;
// Written under `lock` by PmHoldPageCopies (tests): the loop starts no copying while set.
bool copies_held = false;
// Written under `lock` at exit: the copying thread stops at its next step.
bool quitting = false;
std::thread copier;
// Makes fresh blocks present ahead of their writer; written under `lock`.
std::thread presenter;

struct sigaction previous_bus_handler {};
// Written once, by the first mapped read.
bool bus_handler_installed = false;

std::size_t page_bytes()
{
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

// Whether the kernel can populate a mapping for writing (Linux 5.14 and later). Without it fresh
// blocks are not made present ahead.
bool kernel_populates_for_writing()
{
    static const bool supported = [] {
        void* page = mmap(nullptr, page_bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED)
            return false;
        const bool ok = madvise(page, page_bytes(), MADV_POPULATE_WRITE) == 0;
        munmap(page, page_bytes());
        return ok;
    }();
    return supported;
}

void zero_page_at(uintptr_t address)
{
    void* page = reinterpret_cast<void*>(address & ~(page_bytes() - 1));
    mmap(page, page_bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

bool in_mapped_range(uintptr_t address)
{
    for (MappedRange& range : ranges) {
        const uintptr_t end = range.end.load(std::memory_order_acquire);
        if (address < end && address >= range.start.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}

// A page of a mapped range that the file no longer has becomes zeros and the read goes on; any other
// bus error goes where it went before.
void on_bus_error(int signal, siginfo_t* info, void* context)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (in_mapped_range(address)) {
        zero_page_at(address);
        return;
    }
    if ((previous_bus_handler.sa_flags & SA_SIGINFO) != 0 && previous_bus_handler.sa_sigaction != nullptr)
        previous_bus_handler.sa_sigaction(signal, info, context);
    else if (previous_bus_handler.sa_handler != SIG_DFL && previous_bus_handler.sa_handler != SIG_IGN)
        previous_bus_handler.sa_handler(signal);
    else {
        std::signal(SIGBUS, SIG_DFL);
        std::raise(SIGBUS);
    }
}

bool install_bus_handler()
{
    if (bus_handler_installed)
        return true;
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, &previous_bus_handler) != 0)
        return false;
    bus_handler_installed = true;
    return true;
}

// Fresh pages for one step of the copy, on a huge-page boundary.
char* map_copy_pages(std::size_t length)
{
    const std::size_t room = length + copy_step_bytes;
    void* raw = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + copy_step_bytes - 1) & ~(copy_step_bytes - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (start + room > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), start + room - (aligned + length));
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// Makes [at, at + length) our own: copied into fresh pages, which then take the mapped pages' place
// in one step, so that the range is never without pages. A page the file has lost is copied as zeros
// (the bus-error handler). False when no fresh pages could be had; the range still follows the file.
bool make_pages_own(char* at, std::size_t length)
{
    char* copy = map_copy_pages(length);
    if (copy == nullptr)
        return false;
    std::memcpy(copy, at, length);
    if (mremap(copy, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, at) == MAP_FAILED) {
        munmap(copy, length);
        return false;
    }
    return true;
}

MappedRange* next_waiting_range()
{
    for (MappedRange& range : ranges) {
        if (range.state == RangeState::Waiting)
            return &range;
    }
    return nullptr;
}

// The copying thread: every waiting range in turn, a step at a time, until none waits.
void copy_waiting_ranges()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!quitting) {
        MappedRange* range = next_waiting_range();
        if (range == nullptr)
            break;
        range->state = RangeState::Copying;
        char* start = reinterpret_cast<char*>(range->start.load(std::memory_order_relaxed));
        const std::size_t length = range->end.load(std::memory_order_relaxed) - range->start.load();
        bool copied = true;
        for (std::size_t done = range->copied; done < length && copied && !range->stop && !quitting;
             done += copy_step_bytes) {
            guard.unlock();
            copied = make_pages_own(start + done, std::min(copy_step_bytes, length - done));
            guard.lock();
            if (copied)
                range->copied = std::min(length, done + copy_step_bytes);
        }
        range->state = range->stop ? RangeState::Free : copied ? RangeState::Copied : RangeState::Waiting;
        copier_changed.notify_all();
        if (!copied)
            break; // memory is short: the next idle moment tries again
    }
    copier_running = false;
    copier_changed.notify_all();
}

// Under `lock`.
void start_copier(std::unique_lock<std::mutex>&)
{
    if (copier_running || next_waiting_range() == nullptr || quitting)
        return;
    if (copier.joinable())
        copier.join(); // it has ended: it cleared copier_running before letting go of the lock
    copier_running = true;
    try {
        copier = std::thread(copy_waiting_ranges);
    } catch (...) {
        copier_running = false; // tried again the next time the loop is idle
    }
}

// Stops the copying and presenting threads at exit: they must not touch mappings the exit tears down.
struct CopierShutdown {
    ~CopierShutdown()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            quitting = true;
        }
        if (copier.joinable())
            copier.join();
        if (presenter.joinable())
            presenter.join();
    }
} copier_shutdown;

MappedRange* free_range()
{
    for (MappedRange& range : ranges) {
        if (range.state == RangeState::Free)
            return &range;
    }
    return nullptr;
}

// ---- fresh blocks made present ahead ------------------------------------------------------------

// A large fresh block is about to be written from its start (the record index): a thread of our
// own asks the kernel for its pages ahead of the writer, so the clearing of pages runs on another
// processor while the writer works. The writer never waits for it; a page it reaches first it takes
// itself. The thread reads and writes none of the block's bytes.
constexpr std::size_t present_step_bytes = 2u << 20;
constexpr int max_present_jobs = 8;

struct PresentJob {
    char* start = nullptr;
    std::size_t length = 0;
    RangeState state = RangeState::Free; // Waiting, Copying (being made present) or Free
    bool stop = false;
};
// Under `lock`.
PresentJob present_jobs[max_present_jobs];
bool presenter_running = false;

PresentJob* next_present_job()
{
    for (PresentJob& job : present_jobs) {
        if (job.state == RangeState::Waiting)
            return &job;
    }
    return nullptr;
}

void make_blocks_present()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!quitting) {
        PresentJob* job = next_present_job();
        if (job == nullptr)
            break;
        job->state = RangeState::Copying;
        for (std::size_t done = 0; done < job->length && !job->stop && !quitting;
             done += present_step_bytes) {
            char* at = job->start + done;
            const std::size_t step = std::min(present_step_bytes, job->length - done);
            guard.unlock();
            madvise(at, step, MADV_POPULATE_WRITE);
            guard.lock();
        }
        *job = PresentJob{};
        copier_changed.notify_all();
    }
    presenter_running = false;
    copier_changed.notify_all();
}

// Under `lock`: no job of the block is left running or waiting when it returns.
void stop_present_jobs(uintptr_t first, uintptr_t last, std::unique_lock<std::mutex>& guard)
{
    for (PresentJob& job : present_jobs) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(job.start);
        if (job.state == RangeState::Free || start < first || start >= last)
            continue;
        job.stop = true;
        if (job.state == RangeState::Waiting)
            job = PresentJob{};
        copier_changed.wait(guard, [&job] { return job.state == RangeState::Free; });
    }
}

} // namespace

namespace pm {

void present_ahead(void* block, std::size_t length)
{
    if (length < mapped_read_bytes || !kernel_populates_for_writing())
        return;
    std::unique_lock<std::mutex> guard(lock);
    PresentJob* job = nullptr;
    for (PresentJob& candidate : present_jobs) {
        if (candidate.state == RangeState::Free) {
            job = &candidate;
            break;
        }
    }
    if (job == nullptr || quitting)
        return;
    *job = PresentJob{static_cast<char*>(block), length, RangeState::Waiting, false};
    if (presenter_running)
        return;
    if (presenter.joinable())
        presenter.join();
    presenter_running = true;
    try {
        presenter = std::thread(make_blocks_present);
    } catch (...) {
        presenter_running = false;
        *job = PresentJob{};
    }
}

std::size_t map_file_pages(int fd, char* buffer, std::size_t length, off_t offset)
{
    const std::size_t page = page_bytes();
    if (length < mapped_read_bytes || reinterpret_cast<uintptr_t>(buffer) % page != 0 || offset < 0 ||
        static_cast<std::size_t>(offset) % page != 0)
        return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= offset)
        return 0;
    const std::size_t bytes = std::min(length, static_cast<std::size_t>(st.st_size - offset)) & ~(page - 1);
    if (bytes < mapped_read_bytes)
        return 0;

    std::unique_lock<std::mutex> guard(lock);
    MappedRange* range = free_range();
    if (range == nullptr || !install_bus_handler())
        return 0;
    // The block's own pages are about to go: nothing makes them present any longer.
    stop_present_jobs(reinterpret_cast<uintptr_t>(buffer), reinterpret_cast<uintptr_t>(buffer) + bytes,
                      guard);
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, offset);
    if (pages == MAP_FAILED)
        return 0;
    // Moved over the block's own pages in one step: the block is never without pages.
    if (mremap(pages, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, buffer) == MAP_FAILED) {
        munmap(pages, bytes);
        return 0;
    }
    range->stop = false;
    range->copied = 0;
    range->state = RangeState::Waiting;
    range->start.store(reinterpret_cast<uintptr_t>(buffer), std::memory_order_relaxed);
    range->end.store(reinterpret_cast<uintptr_t>(buffer) + bytes, std::memory_order_release);
    return bytes;
}

void forget_mapped_pages(void* block, std::size_t length)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(block);
    const uintptr_t last = first + length;
    std::unique_lock<std::mutex> guard(lock);
    stop_present_jobs(first, last, guard);
    for (MappedRange& range : ranges) {
        const uintptr_t start = range.start.load(std::memory_order_relaxed);
        if (range.state == RangeState::Free || start < first || start >= last)
            continue;
        range.stop = true;
        copier_changed.wait(guard, [&range] { return range.state != RangeState::Copying; });
        range.end.store(0, std::memory_order_release);
        range.start.store(0, std::memory_order_relaxed);
        range.state = RangeState::Free;
    }
}

void start_page_copies()
{
    std::unique_lock<std::mutex> guard(lock);
    if (!copies_held)
        start_copier(guard);
}

} // namespace pm

void PmHoldPageCopies(bool hold)
{
    std::lock_guard<std::mutex> guard(lock);
    copies_held = hold;
}

void PmFinishPageCopies()
{
    std::unique_lock<std::mutex> guard(lock);
    start_copier(guard);
    copier_changed.wait(guard, [] { return !copier_running; });
}

bool PmPagesFollowFile(const void* address)
{
    std::lock_guard<std::mutex> guard(lock);
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    for (const MappedRange& range : ranges) {
        if (range.state != RangeState::Free && range.state != RangeState::Copied &&
            at >= range.start.load(std::memory_order_relaxed) &&
            at < range.end.load(std::memory_order_relaxed))
            return true;
    }
    return false;
}
